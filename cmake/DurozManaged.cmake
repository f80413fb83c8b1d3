# Managed code: C# assemblies compiled with mcs, and the embedded runtime the engine links with.
#
# Every assembly is built with -debug, so each .dll gets its .dll.mdb beside it: the runtime
# reads those for the file and line of stack traces. The player's assemblies go to
# Data/Managed of the build, beside a copy of mono's own class library (the runtime is told
# to look there first, so that folder must hold its core library).

pkg_check_modules(DUROZ_MONO REQUIRED IMPORTED_TARGET mono-2)
find_program(DUROZ_MCS mcs REQUIRED)

set(DUROZ_MANAGED_DIR ${CMAKE_BINARY_DIR}/Data/Managed)
set(DUROZ_MANAGED_FIXTURE_DIR ${CMAKE_BINARY_DIR}/fixtures)
set(DUROZ_MONO_CLASS_LIBRARY_DIR /usr/lib/mono/4.5 CACHE PATH "mono's 4.x class library")
# The parts of the class library that the engine and the game reference, and the encodings that
# the core library finds by name (Shift_JIS and other replies' charsets).
set(DUROZ_MONO_CLASS_LIBRARY mscorlib System System.Core Mono.Security I18N I18N.CJK)

# Copies the class library into Data/Managed; target DurozManagedClassLibrary.
function(duroz_add_managed_class_library)
  set(outputs)
  foreach(name ${DUROZ_MONO_CLASS_LIBRARY})
    set(source ${DUROZ_MONO_CLASS_LIBRARY_DIR}/${name}.dll)
    if(NOT EXISTS ${source})
      message(FATAL_ERROR "mono class library assembly ${source} is missing")
    endif()
    add_custom_command(
      OUTPUT ${DUROZ_MANAGED_DIR}/${name}.dll
      COMMAND ${CMAKE_COMMAND} -E make_directory ${DUROZ_MANAGED_DIR}
      COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${DUROZ_MANAGED_DIR}/${name}.dll
      DEPENDS ${source}
      COMMENT "Copying ${name}.dll into Data/Managed"
      VERBATIM)
    list(APPEND outputs ${DUROZ_MANAGED_DIR}/${name}.dll)
  endforeach()
  add_custom_target(DurozManagedClassLibrary ALL DEPENDS ${outputs})
endfunction()

# duroz_add_managed_assembly(<target> OUTPUT <Name.dll> SOURCES <file.cs>...
#                            [REFERENCES <assembly target or class-library name>...]
#                            [UNSAFE] [DIRECTORY <folder>])
# Compiles a library assembly and its .mdb into DIRECTORY (default Data/Managed). A reference
# names a target made by this function (its file is referenced and built first), an assembly of
# mono's class library ("System", "System.Core") or an assembly file by its full path.
function(duroz_add_managed_assembly target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "UNSAFE" "OUTPUT;DIRECTORY" "SOURCES;REFERENCES")
  if(NOT arg_OUTPUT OR NOT arg_SOURCES)
    message(FATAL_ERROR "duroz_add_managed_assembly(${target}) needs OUTPUT and SOURCES")
  endif()
  if(NOT arg_DIRECTORY)
    set(arg_DIRECTORY ${DUROZ_MANAGED_DIR})
  endif()
  set(output ${arg_DIRECTORY}/${arg_OUTPUT})

  set(sources)
  foreach(source ${arg_SOURCES})
    get_filename_component(absolute ${source} ABSOLUTE)
    list(APPEND sources ${absolute})
  endforeach()

  set(flags -debug -target:library -nologo)
  if(arg_UNSAFE)
    list(APPEND flags -unsafe)
  endif()
  set(depends ${sources})
  set(target_depends)
  foreach(reference ${arg_REFERENCES})
    if(TARGET ${reference})
      get_target_property(file ${reference} DUROZ_ASSEMBLY_FILE)
      if(NOT file)
        message(FATAL_ERROR "${target}: ${reference} is not a managed assembly target")
      endif()
      list(APPEND flags -r:${file})
      list(APPEND depends ${file})
      list(APPEND target_depends ${reference})
    elseif(IS_ABSOLUTE ${reference})
      list(APPEND flags -r:${reference})
      list(APPEND depends ${reference})
    else()
      list(APPEND flags -r:${reference}.dll)
    endif()
  endforeach()

  add_custom_command(
    OUTPUT ${output} ${output}.mdb
    COMMAND ${CMAKE_COMMAND} -E make_directory ${arg_DIRECTORY}
    COMMAND ${DUROZ_MCS} ${flags} -out:${output} ${sources}
    DEPENDS ${depends}
    COMMENT "Compiling managed assembly ${arg_OUTPUT}"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output} ${output}.mdb)
  set_target_properties(${target} PROPERTIES DUROZ_ASSEMBLY_FILE ${output})
  if(target_depends)
    add_dependencies(${target} ${target_depends})
  endif()
  if(TARGET DurozManagedClassLibrary AND arg_DIRECTORY STREQUAL DUROZ_MANAGED_DIR)
    add_dependencies(${target} DurozManagedClassLibrary)
  endif()
endfunction()

# duroz_add_managed_test_assembly(<target> FIXTURE <name> OUTPUT <Name.dll> SOURCES ...
#                                 [REFERENCES ...] [UNSAFE])
# The same, into the data folder of a test fixture: fixtures/<name>/Managed of the build.
function(duroz_add_managed_test_assembly target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "UNSAFE" "FIXTURE;OUTPUT" "SOURCES;REFERENCES")
  if(NOT arg_FIXTURE)
    message(FATAL_ERROR "duroz_add_managed_test_assembly(${target}) needs FIXTURE")
  endif()
  set(unsafe)
  if(arg_UNSAFE)
    set(unsafe UNSAFE)
  endif()
  duroz_add_managed_assembly(${target} ${unsafe}
    OUTPUT ${arg_OUTPUT}
    DIRECTORY ${DUROZ_MANAGED_FIXTURE_DIR}/${arg_FIXTURE}/Managed
    SOURCES ${arg_SOURCES}
    REFERENCES ${arg_REFERENCES})
endfunction()

# duroz_copy_managed_assembly(<target> ASSEMBLY <assembly target> FIXTURE <name> [OUTPUT <Name.dll>])
# Copies an assembly built by duroz_add_managed_assembly, with its .mdb, into the data folder
# of a test fixture: fixtures/<name>/Managed of the build.
function(duroz_copy_managed_assembly target)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "ASSEMBLY;FIXTURE;OUTPUT" "")
  if(NOT arg_ASSEMBLY OR NOT arg_FIXTURE)
    message(FATAL_ERROR "duroz_copy_managed_assembly(${target}) needs ASSEMBLY and FIXTURE")
  endif()
  get_target_property(source ${arg_ASSEMBLY} DUROZ_ASSEMBLY_FILE)
  if(NOT source)
    message(FATAL_ERROR "${target}: ${arg_ASSEMBLY} is not a managed assembly target")
  endif()
  if(NOT arg_OUTPUT)
    get_filename_component(arg_OUTPUT ${source} NAME)
  endif()
  set(directory ${DUROZ_MANAGED_FIXTURE_DIR}/${arg_FIXTURE}/Managed)
  set(output ${directory}/${arg_OUTPUT})
  add_custom_command(
    OUTPUT ${output} ${output}.mdb
    COMMAND ${CMAKE_COMMAND} -E make_directory ${directory}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source} ${output}
    COMMAND ${CMAKE_COMMAND} -E copy_if_different ${source}.mdb ${output}.mdb
    DEPENDS ${source} ${source}.mdb
    COMMENT "Copying ${arg_OUTPUT} into fixtures/${arg_FIXTURE}/Managed"
    VERBATIM)
  add_custom_target(${target} ALL DEPENDS ${output} ${output}.mdb)
  add_dependencies(${target} ${arg_ASSEMBLY})
  set_target_properties(${target} PROPERTIES DUROZ_ASSEMBLY_FILE ${output})
endfunction()
