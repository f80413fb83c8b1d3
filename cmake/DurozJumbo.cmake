# Jumbo builds: the sources of one folder compile in batches merged into one translation unit,
# so the headers they share are parsed once per batch instead of once per file. Batches never
# span folders, so a new file only moves the batches of its own folder.
#
# The merged files include each source by its path under the source root (found through the
# root's include directory), never by an absolute path: a clone in another folder still hits
# the compiler cache. Sources merged into one unit share its file-local names, so helpers in
# anonymous namespaces or `static` must be unique within their folder (or live in a named
# namespace).
#
# CMake's own UNITY_BUILD is not used: it includes each source by its absolute path, so a clone
# in another folder would compile different merged files and miss the cache. Its per-source
# switch is honoured all the same: a source with SKIP_UNITY_BUILD_INCLUSION set (in the folder
# that calls duroz_jumbo_sources) compiles alone.
option(DUROZ_JUMBO "Compile each folder's sources in merged batches" ON)
set(DUROZ_JUMBO_BATCH_SIZE 8 CACHE STRING "Most sources merged into one translation unit")
# Test batches are larger: a test source is mostly the headers it shares with its folder, and
# its batch is not what a change to engine code recompiles.
set(DUROZ_JUMBO_TEST_BATCH_SIZE 16 CACHE STRING "Most test sources merged into one translation unit")

# Sets `out` to what `target` compiles for `sources`: the merged batches, and the sources that
# stand alone. Without DUROZ_JUMBO, the sources themselves.
#   duroz_jumbo_sources(target out [BATCH_SIZE n] sources...)
function(duroz_jumbo_sources target out)
  cmake_parse_arguments(PARSE_ARGV 2 jumbo "" "BATCH_SIZE" "")
  set(batch_size ${DUROZ_JUMBO_BATCH_SIZE})
  if(jumbo_BATCH_SIZE)
    set(batch_size ${jumbo_BATCH_SIZE})
  endif()
  if(NOT DUROZ_JUMBO)
    set(${out} ${jumbo_UNPARSED_ARGUMENTS} PARENT_SCOPE)
    return()
  endif()
  set(result)
  set(keys)
  foreach(src ${jumbo_UNPARSED_ARGUMENTS})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${src})
    # Generated sources (the build tree's) are written for compiling alone.
    file(RELATIVE_PATH in_build ${CMAKE_BINARY_DIR} ${src})
    # OpenSSL's headers declare a global `UI`, which is also the engine's UI namespace.
    file(STRINGS ${src} openssl REGEX "^#include <openssl/" LIMIT_COUNT 1)
    get_source_file_property(standalone ${src} SKIP_UNITY_BUILD_INCLUSION)
    if(rel MATCHES "^\\.\\." OR NOT in_build MATCHES "^\\.\\." OR standalone OR openssl)
      list(APPEND result ${src})
      continue()
    endif()
    get_filename_component(dir ${rel} DIRECTORY)
    string(MAKE_C_IDENTIFIER "${dir}" key)
    list(APPEND keys ${key})
    list(APPEND folder_${key} ${rel})
  endforeach()
  list(REMOVE_DUPLICATES keys)
  set(jumbo_dir ${CMAKE_BINARY_DIR}/jumbo/${target})
  foreach(key ${keys})
    set(files ${folder_${key}})
    list(SORT files)
    list(LENGTH files count)
    set(batch 0)
    set(index 0)
    while(index LESS count)
      math(EXPR last "${index} + ${batch_size} - 1")
      if(last GREATER_EQUAL count)
        math(EXPR last "${count} - 1")
      endif()
      if(index EQUAL last)
        list(GET files ${index} only)
        list(APPEND result ${CMAKE_SOURCE_DIR}/${only})
      else()
        set(content "")
        foreach(i RANGE ${index} ${last})
          list(GET files ${i} rel)
          string(APPEND content "#include \"${rel}\"\n")
        endforeach()
        # Written only when its list changes, so a configure rebuilds nothing by itself.
        set(merged ${jumbo_dir}/${key}_${batch}.cpp)
        file(CONFIGURE OUTPUT ${merged} CONTENT "${content}" @ONLY)
        # The sources' own anonymous-namespace fixtures are no header's: the warning does not apply.
        set_source_files_properties(${merged} PROPERTIES COMPILE_OPTIONS -Wno-subobject-linkage)
        list(APPEND result ${merged})
      endif()
      math(EXPR index "${last} + 1")
      math(EXPR batch "${batch} + 1")
    endwhile()
  endforeach()
  set(${out} ${result} PARENT_SCOPE)
endfunction()

# The headers nearly every file of `target` reads. Without jumbo builds they are precompiled.
# With them a precompiled header saves nearly nothing (a batch parses its headers once anyway)
# and costs the compiler cache: the compiler writes a different header file on every run, and
# every object compiled against it is cached under that file's checksum, so one rebuilt header
# turns every later lookup into a miss. Jumbo builds force-include a plain header instead.
function(duroz_common_headers target scope)
  set(content "/* Generated: the headers most files of ${target} read. */\n#pragma once\n#ifdef __cplusplus\n")
  foreach(h ${ARGN})
    string(APPEND content "#include ${h}\n")
  endforeach()
  string(APPEND content "#endif\n")
  set(header ${CMAKE_BINARY_DIR}/common_headers/${target}.h)
  file(CONFIGURE OUTPUT ${header} CONTENT "${content}" @ONLY)
  if(NOT DUROZ_JUMBO)
    # The one header, so that the target's C sources (generated ones) precompile it empty.
    target_precompile_headers(${target} ${scope} ${header})
    return()
  endif()
  target_compile_options(${target} ${scope} "SHELL:-include ${header}")
endfunction()
