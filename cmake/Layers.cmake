# tessary_library(<name> [USES <library>...] [PRIVATE <library>...] [PACKAGES <pkg-config name>...])
# Makes the static library tessary_<name> of every source file in and below the current folder.
function(tessary_library name)
  cmake_parse_arguments(PARSE_ARGV 1 ARG "" "" "USES;PRIVATE;PACKAGES")
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS *.cpp)
  add_library(tessary_${name} STATIC ${sources})
  target_include_directories(tessary_${name} PUBLIC ${PROJECT_SOURCE_DIR}/src)
  target_link_libraries(tessary_${name} PUBLIC ${ARG_USES} PRIVATE ${ARG_PRIVATE})
  if(ARG_PACKAGES)
    pkg_check_modules(${name}_packages REQUIRED IMPORTED_TARGET GLOBAL ${ARG_PACKAGES})
    target_link_libraries(tessary_${name} PUBLIC PkgConfig::${name}_packages)
  endif()
endfunction()

# Adds every folder below the current one that has a CMakeLists.txt.
function(tessary_subdirectories)
  file(GLOB lists CONFIGURE_DEPENDS */CMakeLists.txt)
  foreach(list IN LISTS lists)
    cmake_path(GET list PARENT_PATH folder)
    add_subdirectory(${folder})
  endforeach()
endfunction()

add_custom_target(check_layers ALL
  COMMAND ${CMAKE_COMMAND} -DSOURCES=${PROJECT_SOURCE_DIR}/src -P ${CMAKE_CURRENT_LIST_DIR}/CheckLayers.cmake
  COMMENT "Checking includes against the layering")
