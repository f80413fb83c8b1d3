# Source folders whose C++ files make up the one static engine library.
set(DUROZ_ENGINE_FOLDERS Runtime Platform Classes)

function(duroz_collect_engine_sources out)
  set(all)
  foreach(folder ${DUROZ_ENGINE_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  list(FILTER all EXCLUDE REGEX "Tests\\.cpp$")
  list(FILTER all EXCLUDE REGEX "/Classes/main\\.cpp$")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# One GoogleTest binary per folder that holds FooTests.cpp files: Runtime/Core/Memory
# becomes Tests_Runtime_Core_Memory. Adding a test file needs no CMake change.
function(duroz_add_unit_tests)
  set(test_files)
  foreach(folder ${DUROZ_ENGINE_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*Tests.cpp)
    list(APPEND test_files ${found})
  endforeach()
  set(dirs)
  foreach(f ${test_files})
    get_filename_component(d ${f} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  foreach(d ${dirs})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${d})
    string(REPLACE "/" "_" name "Tests_${rel}")
    file(GLOB srcs CONFIGURE_DEPENDS ${d}/*Tests.cpp)
    add_executable(${name} ${srcs})
    target_link_libraries(${name} PRIVATE DurozTestSupport)
    target_precompile_headers(${name} REUSE_FROM DurozTestSupport)
    # GL tests run headless on Mesa; the GL ES version override is read once per process.
    set(test_env "LANG=C.UTF-8")
    if(rel MATCHES "^(Platform/Graphics|Runtime/GfxDevice)")
      set(gles_version "2.0")
      if(rel MATCHES "GLES30")
        set(gles_version "3.0")
      endif()
      list(APPEND test_env "EGL_PLATFORM=surfaceless" "MESA_GLES_VERSION_OVERRIDE=${gles_version}" "MESA_SHADER_CACHE_DISABLE=true")
    endif()
    gtest_discover_tests(${name}
      DISCOVERY_MODE PRE_TEST
      DISCOVERY_TIMEOUT 60
      PROPERTIES ENVIRONMENT "${test_env}"
                 LABELS ${rel})
  endforeach()
endfunction()
