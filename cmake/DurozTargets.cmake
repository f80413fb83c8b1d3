# Source folders whose C++ files make up the one static engine library.
set(DUROZ_ENGINE_FOLDERS Runtime Platform Classes)
# The native plugin entry points: on the engine's top layer, reached only from behaviour code
# through [DllImport("__Internal")], so nothing native keeps them. They are an object library
# that joins the engine whole (Runtime/CMakeLists.txt).
set(DUROZ_PLUGIN_FOLDERS Plugins)
# Folders whose FooTests.cpp files become test binaries: the engine's, the plugins', the tools
# beside them, the shared test support, and the hosted tests of the UI toolkit and of the game's
# support components, of the menus, of the town, of the title screens and of the mini game (all C#).
set(DUROZ_TEST_FOLDERS ${DUROZ_ENGINE_FOLDERS} ${DUROZ_PLUGIN_FOLDERS} Tools Tests/Support Game/UI Game/Support Game/Menus Game/Town Game/Title Game/MiniGame Game/Friends)

# The C++ files of the folders, without their tests.
function(duroz_collect_sources out)
  set(all)
  foreach(folder ${ARGN})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*.cpp)
    list(APPEND all ${found})
  endforeach()
  list(FILTER all EXCLUDE REGEX "Tests\\.cpp$")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

function(duroz_collect_engine_sources out)
  duroz_collect_sources(all ${DUROZ_ENGINE_FOLDERS})
  list(FILTER all EXCLUDE REGEX "/Classes/main\\.cpp$")
  # Linked into each program instead (Runtime/CMakeLists.txt).
  list(FILTER all EXCLUDE REGEX "/Runtime/(Core/Memory/GlobalNewDelete|Mono/Host/SanitizerSuppressions)\\.cpp$")
  set(${out} ${all} PARENT_SCOPE)
endfunction()

# Suites whose cases need a process each: they start the engine or the managed runtime
# themselves, test the first or last thing a process does, or change process-wide state that
# cannot be reset. Every other suite runs in one process per test binary, so each binary must
# pass when run alone (cmake/DurozDiscoverTests.cmake); CTest still names every failed case.
# A new suite that needs a process per case: add its name here, one line, with why. Nothing
# else needs listing: new *Tests.cpp files and new suites are picked up as they are.
set(DUROZ_OWN_PROCESS_SUITES
  # The managed runtime without assemblies: the reload itself loads them.
  ScriptAssemblyReloadTest
  # The engine's start-up and first level load.
  PlayerLoadingTest
  # The first classes registered, the first run-time and file instance IDs of a process.
  ClassRegistrationOrder
  InstanceIDMapTest
  PersistentManagerTest
  PersistentManagerGlobal
  # Mesa reads its GL ES version override and its shader-cache switch once per process; the
  # first texture ID of a process.
  GLES30ContextOwnProcess
  GlslUniformBlocksGLES30OwnProcess
  GlslProgramCacheOwnProcess
  FixedFunctionGLES30OwnProcess
  UniformBufferSetGLES30OwnProcess
  ETC2AgainstMesaOwnProcess
  TextureIdCounterOwnProcess
  DisplayGLES30OwnProcess
  DeviceChoiceGLES30OwnProcess
  SkinnedMeshGLES30OwnProcess
  # The whole engine shutdown ends the classes and the message identifiers of the process.
  PlayerCleanupOwnProcess
  # Start the engine on the data the builder wrote.
  DataBuilderRoundTrip
  DataBuilderAssetsRoundTrip
  DataBuilderEventScene
  DataBuilderPlayContentRoundTrip
  DataBuilderPrefabRoundTrip
  DataBuilderBundleRoundTrip
  DataBuilderIncludeRoundTrip
  DataBuilderReadableRoundTrip
  # The error shader and a full keyword registry stay for the rest of the process.
  MaterialProcessStateOwnProcess
  # The movie libraries stay loaded once any case reads a movie.
  MediaLibrariesOwnProcess
  # The particle seed counter's first value of a process.
  ParticleSeedCounterOwnProcess
  # Releases every engine value (curve, gradient, offset, style) the process's wrappers hold.
  ScriptEngineValueShutdownOwnProcess
  # Recording bindings replace engine calls; the runtime keeps the first function it resolved.
  RecordedDefaultsOwnProcess
  # The animator's name-ID table is built by the first call of the process.
  NameIDFirstUseOwnProcess
  # The runtime keeps what it builds to invoke a method of one shape for the process.
  InternalCallReflectionOwnProcess
  # The global GUI clip texture keeps what the device of the process's first case published.
  GUIClipGLES20Test
  GUIClipGLES30Test
)

find_program(DUROZ_CAT cat REQUIRED)

# What every process that draws with Mesa in the tests runs with (the file says why).
set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/Tests/Support/gl_test_environment.txt)
file(STRINGS ${CMAKE_SOURCE_DIR}/Tests/Support/gl_test_environment.txt DUROZ_GL_TEST_ENVIRONMENT REGEX "^[A-Z_]+=")

# One GoogleTest binary per folder that holds FooTests.cpp files: Runtime/Core/Memory
# becomes Tests_Runtime_Core_Memory. Adding a test file needs no CMake change.
function(duroz_add_unit_tests)
  set(test_files)
  foreach(folder ${DUROZ_TEST_FOLDERS})
    file(GLOB_RECURSE found CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/${folder}/*Tests.cpp)
    list(APPEND test_files ${found})
  endforeach()
  set(dirs)
  foreach(f ${test_files})
    get_filename_component(d ${f} DIRECTORY)
    list(APPEND dirs ${d})
  endforeach()
  list(REMOVE_DUPLICATES dirs)
  list(JOIN DUROZ_OWN_PROCESS_SUITES "," own_suites)
  foreach(d ${dirs})
    file(RELATIVE_PATH rel ${CMAKE_SOURCE_DIR} ${d})
    string(REPLACE "/" "_" name "Tests_${rel}")
    file(GLOB srcs CONFIGURE_DEPENDS ${d}/*Tests.cpp)
    duroz_jumbo_sources(${name} units BATCH_SIZE ${DUROZ_JUMBO_TEST_BATCH_SIZE} ${srcs})
    add_executable(${name} ${units})
    target_link_libraries(${name} PRIVATE DurozTestSupport)
    target_compile_options(${name} PRIVATE ${DUROZ_TEST_CODE_OPTIONS})
    if(NOT DUROZ_JUMBO)
      target_precompile_headers(${name} REUSE_FROM DurozTestSupport)
    endif()
    # GL tests run headless on Mesa; the GL ES version override is read once per process.
    set(test_env "LANG=C.UTF-8")
    # Folders named GLES20 or GLES30 hold the GL tests of the area above them.
    if(rel MATCHES "^(Platform/Graphics|Runtime/GfxDevice|Runtime/Renderers)" OR rel MATCHES "/GLES(20|30)$")
      set(gles_version "2.0")
      if(rel MATCHES "GLES30")
        set(gles_version "3.0")
      endif()
      list(APPEND test_env ${DUROZ_GL_TEST_ENVIRONMENT} "MESA_GLES_VERSION_OVERRIDE=${gles_version}")
    endif()
    list(JOIN test_env "|" test_env)
    # The cases are listed once the binary is built; CTest reads the list through the include.
    set(tests_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_tests.cmake)
    add_custom_command(TARGET ${name} POST_BUILD
      COMMAND ${CMAKE_COMMAND}
        -D BINARY=$<TARGET_FILE:${name}>
        -D NAME=${name}
        -D OUTPUT=${tests_file}
        -D RESULTS=${CMAKE_BINARY_DIR}/test-results/${name}
        -D OWN_PROCESS_SUITES=${own_suites}
        -D LABEL=${rel}
        -D ENVIRONMENT=${test_env}
        -D WORKING_DIRECTORY=${CMAKE_CURRENT_BINARY_DIR}
        -D CAT=${DUROZ_CAT}
        -P ${CMAKE_SOURCE_DIR}/cmake/DurozDiscoverTests.cmake
      BYPRODUCTS ${tests_file}
      VERBATIM)
    # The list is written again when the script that writes it changes.
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/DurozDiscoverTests.cmake)
    set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_include.cmake)
    file(WRITE ${include_file}
      "if(EXISTS [==[${tests_file}]==])\n"
      "  include([==[${tests_file}]==])\n"
      "else()\n"
      "  add_test(${name}_NOT_BUILT ${name}_NOT_BUILT)\n"
      "endif()\n")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
  endforeach()
endfunction()
