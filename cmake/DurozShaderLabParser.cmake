# The shader language's scanner and parser, generated into the build tree from
# Runtime/Shaders/Parser/ShaderLabScanner.l and ShaderLabGrammar.y.
find_package(FLEX 2.6 REQUIRED)
find_package(BISON 3.8 REQUIRED)

set(DUROZ_SHADERLAB_SOURCE ${CMAKE_SOURCE_DIR}/Runtime/Shaders/Parser)
set(DUROZ_SHADERLAB_GENERATED_ROOT ${CMAKE_BINARY_DIR}/generated)
set(DUROZ_SHADERLAB_GENERATED ${DUROZ_SHADERLAB_GENERATED_ROOT}/Runtime/Shaders/Parser)
file(MAKE_DIRECTORY ${DUROZ_SHADERLAB_GENERATED})

# -Wall -Werror: a grammar conflict or an unused symbol stops the build. Bison runs in the
# generated folder on relative output names: the header's include guard is made from its path,
# and an absolute one would make the compiler cache miss every file that reads it in a clone
# in another folder.
set(DUROZ_SHADERLAB_GRAMMAR_OUTPUTS ${DUROZ_SHADERLAB_GENERATED}/ShaderLabGrammar.cpp ${DUROZ_SHADERLAB_GENERATED}/ShaderLabGrammar.h)
add_custom_command(
  OUTPUT ${DUROZ_SHADERLAB_GRAMMAR_OUTPUTS}
  COMMAND ${BISON_EXECUTABLE} -Wall -Werror --no-lines --defines=ShaderLabGrammar.h -o ShaderLabGrammar.cpp
    ${DUROZ_SHADERLAB_SOURCE}/ShaderLabGrammar.y
  WORKING_DIRECTORY ${DUROZ_SHADERLAB_GENERATED}
  DEPENDS ${DUROZ_SHADERLAB_SOURCE}/ShaderLabGrammar.y
  COMMENT "[BISON] Building the shader language's parser"
  VERBATIM)
flex_target(ShaderLabScanner ${DUROZ_SHADERLAB_SOURCE}/ShaderLabScanner.l ${DUROZ_SHADERLAB_GENERATED}/ShaderLabScanner.cpp
  COMPILE_FLAGS "--noline")
set_source_files_properties(${FLEX_ShaderLabScanner_OUTPUTS} PROPERTIES OBJECT_DEPENDS ${DUROZ_SHADERLAB_GENERATED}/ShaderLabGrammar.h)

target_sources(DurozEngine PRIVATE ${DUROZ_SHADERLAB_GRAMMAR_OUTPUTS} ${FLEX_ShaderLabScanner_OUTPUTS})
# The scanner finds the grammar's header beside it; of the hand-written files only the parser's
# tests read it (the token codes). Their binary is made after this file runs.
function(duroz_shaderlab_test_includes)
  if(TARGET Tests_Runtime_Shaders_Parser)
    target_include_directories(Tests_Runtime_Shaders_Parser PRIVATE ${CMAKE_BINARY_DIR}/generated)
  endif()
endfunction()
cmake_language(DEFER DIRECTORY ${CMAKE_SOURCE_DIR} CALL duroz_shaderlab_test_includes)
