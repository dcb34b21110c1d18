# The command and event names live once, in ui/shared/names.json, which the
# pages import directly. The native side gets the same list as a generated
# header, so the two can never disagree about a name.
#
# orvanta_generate_names(<output header>) writes the header and re-runs the
# configure step whenever the list changes.
function(orvanta_generate_names output)
  cmake_path(SET source NORMALIZE "${CMAKE_CURRENT_FUNCTION_LIST_DIR}/../ui/shared/names.json")
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${source})
  file(READ ${source} text)

  set(body "")
  foreach(kind commands events)
    string(JSON count ERROR_VARIABLE error LENGTH "${text}" ${kind})
    if(error)
      message(FATAL_ERROR "${source}: no list \"${kind}\": ${error}")
    endif()
    if(count EQUAL 0)
      message(FATAL_ERROR "${source}: the list \"${kind}\" is empty")
    endif()
    math(EXPR last "${count} - 1")
    set(seen "")
    set(items "")
    set(constants "")
    foreach(i RANGE ${last})
      string(JSON name GET "${text}" ${kind} ${i})
      # These names become C++ identifiers and event names, so hold them to
      # the narrow snake_case form both sides accept.
      if(NOT name MATCHES "^[a-z][a-z0-9_]*$")
        message(FATAL_ERROR "${source}: \"${name}\" in \"${kind}\" is not a snake_case name")
      endif()
      if(name IN_LIST seen)
        message(FATAL_ERROR "${source}: \"${name}\" appears twice in \"${kind}\"")
      endif()
      list(APPEND seen ${name})
      string(APPEND items "    \"${name}\",\n")
      string(APPEND constants "inline constexpr std::string_view ${name}{\"${name}\"};\n")
    endforeach()
    if(kind STREQUAL "commands")
      set(space command)
    else()
      set(space event)
    endif()
    string(APPEND body
      "inline constexpr std::array<std::string_view, ${count}> ${kind} = {\n${items}};\n\n"
      "namespace ${space} {\n${constants}}  // namespace ${space}\n\n")
  endforeach()

  file(CONFIGURE OUTPUT ${output} @ONLY CONTENT
"#pragma once
// Generated from ui/shared/names.json by cmake/names.cmake; edit the JSON file.
#include <array>
#include <string_view>

namespace orvanta::names {

${body}}  // namespace orvanta::names
")
endfunction()
