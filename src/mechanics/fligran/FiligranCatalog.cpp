/*
 * Classifies sprite names by plain text matching and does the arithmetic for a row's position in
 * the watermark puzzle. Names are tested with tokens such as "_3_piece1", whose underscores and
 * digit check keep one number from matching inside another. Nothing here keeps state: a lift
 * yields an unwrapped position, which ShownColumn later folds into a real column.
 */
#include "mechanics/fligran/FiligranCatalog.h"

#include <cctype>
#include <cmath>

namespace Game::Rules {
namespace {

constexpr std::string_view kPrefix = "fligran_";

bool StartsWith(std::string_view s, std::string_view p) {
    return s.substr(0, p.size()) == p;
}

/// "_k_" or "_k_pieceR"; appended piece by piece (GCC 12 warns falsely on chained `+` here).
std::string Token(int k, int row = -1) {
    std::string t = "_";
    t += std::to_string(k);
    t += '_';
    if (row >= 0) {
        t += "piece";
        t += std::to_string(row);
    }
    return t;
}

/// Whether `token` occurs in `name` not followed by another digit.
bool ContainsWhole(std::string_view name, const std::string& token) {
    for (size_t at = name.find(token); at != std::string_view::npos; at = name.find(token, at + 1)) {
        const size_t end = at + token.size();
        // A digit right after the match means a longer row number, so the search goes on. The cast
        // matters because isdigit is undefined for negative char values.
        if (end == name.size() || !std::isdigit(static_cast<unsigned char>(name[end]))) return true;
    }
    return false;
}

}  // namespace

bool FiligranCatalog::IsDesign(std::string_view name) {
    return StartsWith(name, kPrefix) && name.find("piece") == std::string_view::npos;
}

std::optional<int> FiligranCatalog::DesignId(std::string_view name) {
    if (!IsDesign(name)) return std::nullopt;
    std::string_view digits = name.substr(kPrefix.size());
    // Nine digits at most keeps k within a 32-bit int.
    if (digits.empty() || digits.size() > 9) return std::nullopt;
    int k = 0;
    for (char c : digits) {
        if (!std::isdigit(static_cast<unsigned char>(c))) return std::nullopt;
        k = k * 10 + (c - '0');
    }
    return k;
}

bool FiligranCatalog::IsStripOf(std::string_view name, int k) {
    return StartsWith(name, kPrefix) && name.find(Token(k)) != std::string_view::npos;
}

bool FiligranCatalog::IsTruePiece(std::string_view name, int k, int row) {
    return StartsWith(name, kPrefix) && ContainsWhole(name, Token(k, row));
}

bool FiligranCatalog::IsOtherPiece(std::string_view name, int k, int row) {
    return StartsWith(name, "fligran") && name.find("_piece") != std::string_view::npos &&
           !IsTruePiece(name, k, row);
}

int FiligranRules::PositionAfterLift(int previous, float barValue, float previousBarValue, int swipe,
                                     int columns, bool& moved) {
    // With 5 columns the threshold is 0.03125, and a drag of exactly that counts as moved. With
    // one column it is 0, so every lift counts.
    moved = !(std::abs(barValue - previousBarValue) < Threshold(columns));
    return moved ? previous + swipe : previous;
}

int FiligranRules::ShownColumn(int position, int columns) {
    if (columns <= 0) return 0;
    // C++ remainders keep the dividend's sign: position -1 of 5 gives -1, then column 4.
    const int r = position % columns;
    return r < 0 ? r + columns : r;
}

}  // namespace Game::Rules
