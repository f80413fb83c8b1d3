# The crash report's message, generated into the build tree from
# Platform/CrashReporter/CrashReportRecord.proto by protobuf-c's compiler.
find_program(DUROZ_PROTOC_C protoc-c REQUIRED)
pkg_check_modules(PROTOBUF_C REQUIRED IMPORTED_TARGET libprotobuf-c)

set(DUROZ_PROTO_GENERATED_ROOT ${CMAKE_BINARY_DIR}/generated)
set(DUROZ_CRASH_REPORT_PROTO Platform/CrashReporter/CrashReportRecord.proto)
set(DUROZ_CRASH_REPORT_GENERATED
  ${DUROZ_PROTO_GENERATED_ROOT}/Platform/CrashReporter/CrashReportRecord.pb-c.c
  ${DUROZ_PROTO_GENERATED_ROOT}/Platform/CrashReporter/CrashReportRecord.pb-c.h)
file(MAKE_DIRECTORY ${DUROZ_PROTO_GENERATED_ROOT}/Platform/CrashReporter)
# Named relative to the source root, so the generated files include each other by that path.
add_custom_command(OUTPUT ${DUROZ_CRASH_REPORT_GENERATED}
  COMMAND ${DUROZ_PROTOC_C} --proto_path=${CMAKE_SOURCE_DIR} --c_out=${DUROZ_PROTO_GENERATED_ROOT} ${DUROZ_CRASH_REPORT_PROTO}
  DEPENDS ${CMAKE_SOURCE_DIR}/${DUROZ_CRASH_REPORT_PROTO}
  WORKING_DIRECTORY ${CMAKE_SOURCE_DIR}
  COMMENT "Generating the crash report message"
  VERBATIM)

# Compiled alone, outside the jumbo batches (they are build-tree sources).
target_sources(DurozEngine PRIVATE ${DUROZ_CRASH_REPORT_GENERATED})
target_include_directories(DurozEngine PRIVATE ${DUROZ_PROTO_GENERATED_ROOT})
target_link_libraries(DurozEngine PUBLIC PkgConfig::PROTOBUF_C)
