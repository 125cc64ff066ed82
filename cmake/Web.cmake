# The WebAssembly build: the same targets the native build finds on the system, made from the
# web prefix (SDL2 and Bullet built by scripts/web-deps.sh) and the system's header-only libraries.
# The emscripten ports are not used: they would download at build time.

set(MINTLINE_WEB_PREFIX "${CMAKE_SOURCE_DIR}/build/web-deps" CACHE PATH "SDL2 and Bullet built for the web")
set(MINTLINE_HOST_ASSET_DIR "${CMAKE_SOURCE_DIR}/build/release/assets/generated" CACHE PATH
  "Sprites and sounds drawn by the native asset generator (it does not run under the browser)")
if(NOT EXISTS "${MINTLINE_WEB_PREFIX}/.complete")
  message(FATAL_ERROR "No web prefix at ${MINTLINE_WEB_PREFIX}: run scripts/web.sh (it builds SDL2 and Bullet once)")
endif()

# Header-only libraries: their folders are linked into the build tree so the host's /usr/include,
# with glibc's headers, never joins the web include path.
set(_web_inc "${CMAKE_BINARY_DIR}/web-include")
file(MAKE_DIRECTORY "${_web_inc}")
foreach(_dir glm nlohmann stb CLI)
  if(NOT EXISTS "/usr/include/${_dir}")
    message(FATAL_ERROR "/usr/include/${_dir} is missing: run scripts/install-deps.sh")
  endif()
  if(NOT EXISTS "${_web_inc}/${_dir}")
    file(CREATE_LINK "/usr/include/${_dir}" "${_web_inc}/${_dir}" SYMBOLIC)
  endif()
endforeach()

add_library(mintline_web_headers INTERFACE)
target_include_directories(mintline_web_headers SYSTEM INTERFACE "${_web_inc}")
foreach(_name glm::glm nlohmann_json::nlohmann_json CLI11::CLI11 PkgConfig::STB)
  add_library(${_name} ALIAS mintline_web_headers)
endforeach()
# GL comes from the browser (WebGL 2) and HTTP from the fetch API.
add_library(mintline_web_none INTERFACE)
add_library(PkgConfig::EPOXY ALIAS mintline_web_none)
add_library(CURL::libcurl ALIAS mintline_web_none)

add_library(SDL2::SDL2 STATIC IMPORTED)
set_target_properties(SDL2::SDL2 PROPERTIES
  IMPORTED_LOCATION "${MINTLINE_WEB_PREFIX}/lib/libSDL2.a"
  INTERFACE_INCLUDE_DIRECTORIES "${MINTLINE_WEB_PREFIX}/include/SDL2")

set(BULLET_INCLUDE_DIRS "${MINTLINE_WEB_PREFIX}/include/bullet")
set(BULLET_LIBRARIES
  "${MINTLINE_WEB_PREFIX}/lib/libBulletDynamics.a"
  "${MINTLINE_WEB_PREFIX}/lib/libBulletCollision.a"
  "${MINTLINE_WEB_PREFIX}/lib/libLinearMath.a")

# The routines use the experimental coroutine types on purpose (see CoroutineCompat.h).
add_compile_options(-Wno-deprecated-experimental-coroutine)
# The game catches what its parsers and file calls throw; emscripten would turn a throw into an abort.
add_compile_options(-fexceptions)
add_link_options(-fexceptions)

# stb's implementations come with Debian's shared library natively; here they are compiled in.
add_library(mintline_web_stb STATIC "${CMAKE_SOURCE_DIR}/cmake/web/StbImplementation.c")
target_link_libraries(mintline_web_stb PRIVATE mintline_web_headers)
target_link_libraries(mintline_web_headers INTERFACE mintline_web_stb)

# The page: the game's own shell, every asset preloaded into the virtual file system at the
# paths the native build reads them from, the data folder on IndexedDB.
function(mintline_web_page target)
  set_target_properties(${target} PROPERTIES SUFFIX ".js" OUTPUT_NAME "mintline")
  target_link_options(${target} PRIVATE
    -sUSE_WEBGL2=1 -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -sFULL_ES3=0
    -sALLOW_MEMORY_GROWTH=1 -sINITIAL_MEMORY=64MB -sTOTAL_STACK=1MB -sFETCH=1 -sFORCE_FILESYSTEM=1
    -sEXIT_RUNTIME=0 -sENVIRONMENT=web -sMODULARIZE=0
    -sEXPORTED_RUNTIME_METHODS=FS,callMain,addRunDependency,removeRunDependency
    # SDL's audio backend calls these page helpers from its inline script (a file: the names
    # start with '$', which no shell should see).
    "-sDEFAULT_LIBRARY_FUNCS_TO_INCLUDE=@${CMAKE_SOURCE_DIR}/cmake/web/sdl-page-helpers.json"
    -lidbfs.js
    "SHELL:--preload-file ${CMAKE_SOURCE_DIR}/assets@/assets"
    "SHELL:--preload-file ${MINTLINE_HOST_ASSET_DIR}@/assets/generated"
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf"
    "SHELL:--preload-file /usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf@/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf")
  set(_page "${CMAKE_SOURCE_DIR}/cmake/web")
  add_custom_command(TARGET ${target} POST_BUILD
    COMMAND ${CMAKE_COMMAND} -E copy_if_different "${_page}/index.html" "${_page}/page.js" "$<TARGET_FILE_DIR:${target}>"
    VERBATIM)
  set_property(TARGET ${target} APPEND PROPERTY LINK_DEPENDS "${_page}/index.html;${_page}/page.js")
endfunction()
