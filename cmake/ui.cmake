# The page build and the asset table generated from it.
#
#   ui/ --(npm run build)--> ${CMAKE_BINARY_DIR}/ui-dist
#       --(tools/gen-assets.mjs)--> ${CMAKE_BINARY_DIR}/generated/asset_table.cpp
#       --> orvanta_assets (static library; links orvanta_context)
#
# The bundle's file names carry content hashes, so the outputs are tracked
# through a stamp file; the table is always regenerated from a fresh bundle.

get_filename_component(ORVANTA_REPO_ROOT ${CMAKE_CURRENT_LIST_DIR}/.. ABSOLUTE)

find_program(ORVANTA_NPM npm REQUIRED)
find_program(ORVANTA_NODE node REQUIRED)

set(ORVANTA_UI_DIST ${CMAKE_BINARY_DIR}/ui-dist)
set(ORVANTA_UI_STAMP ${CMAKE_BINARY_DIR}/ui-dist.stamp)
set(ORVANTA_ASSET_TABLE ${CMAKE_BINARY_DIR}/generated/asset_table.cpp)

file(GLOB_RECURSE ORVANTA_UI_SOURCES CONFIGURE_DEPENDS
  ${ORVANTA_REPO_ROOT}/ui/*.ts ${ORVANTA_REPO_ROOT}/ui/*.tsx
  ${ORVANTA_REPO_ROOT}/ui/*.css ${ORVANTA_REPO_ROOT}/ui/*.html
  ${ORVANTA_REPO_ROOT}/ui/*.json ${ORVANTA_REPO_ROOT}/ui/*.svg
  ${ORVANTA_REPO_ROOT}/ui/*.png)
# Page unit tests are not part of the bundle.
list(FILTER ORVANTA_UI_SOURCES EXCLUDE REGEX "\\.test\\.tsx?$")

# The pages report to the same address as the native side; a changed setting
# rewrites this file and so rebuilds the bundle.
file(CONFIGURE OUTPUT ${CMAKE_BINARY_DIR}/ui-build-settings.txt
  CONTENT "ORVANTA_CRASH_DSN=${ORVANTA_CRASH_DSN}\nORVANTA_SERVICE_ORIGIN=${ORVANTA_SERVICE_ORIGIN}\n")

add_custom_command(
  OUTPUT ${ORVANTA_UI_STAMP}
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${ORVANTA_UI_DIST}
  COMMAND ${CMAKE_COMMAND} -E env
          ORVANTA_UI_OUT=${ORVANTA_UI_DIST}
          ORVANTA_CRASH_DSN=${ORVANTA_CRASH_DSN}
          ORVANTA_SERVICE_ORIGIN=${ORVANTA_SERVICE_ORIGIN}
          ${ORVANTA_NPM} run --silent build
  COMMAND ${CMAKE_COMMAND} -E touch ${ORVANTA_UI_STAMP}
  WORKING_DIRECTORY ${ORVANTA_REPO_ROOT}
  DEPENDS ${ORVANTA_UI_SOURCES}
          ${ORVANTA_REPO_ROOT}/package.json
          ${ORVANTA_REPO_ROOT}/package-lock.json
          ${CMAKE_BINARY_DIR}/ui-build-settings.txt
  COMMENT "Building the pages into ${ORVANTA_UI_DIST}"
  VERBATIM)

add_custom_command(
  OUTPUT ${ORVANTA_ASSET_TABLE}
  COMMAND ${ORVANTA_NODE} ${ORVANTA_REPO_ROOT}/tools/gen-assets.mjs ${ORVANTA_UI_DIST} ${ORVANTA_ASSET_TABLE}
  DEPENDS ${ORVANTA_UI_STAMP} ${ORVANTA_REPO_ROOT}/tools/gen-assets.mjs
  COMMENT "Generating the embedded asset table"
  VERBATIM)

add_library(orvanta_assets STATIC
  ${ORVANTA_ASSET_TABLE}
  ${ORVANTA_REPO_ROOT}/src/context/embedded_context.cpp)
target_link_libraries(orvanta_assets PUBLIC orvanta_context)
