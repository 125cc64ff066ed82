#pragma once

namespace Game::Content {

struct SceneParts;

/// The sort-ATM: a wide counter-top ATM with its screen, money slot and card slot, the table
/// the five bales stand on with the price-tag template, and the controllers with their points.
void BuildSortAtm(SceneParts& s);

}  // namespace Game::Content
