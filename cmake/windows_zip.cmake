# The players' zip: the program, the README and the LICENSE as Windows text
# (CR LF), under one folder named like the zip.
set(VINTORLA_ZIP_NAME vintorla-${PROJECT_VERSION}-windows-x86_64)
add_custom_command(OUTPUT ${VINTORLA_ZIP_NAME}.zip
  COMMAND ${CMAKE_COMMAND} -D NAME=${VINTORLA_ZIP_NAME} -D PROGRAM=$<TARGET_FILE:vintorla>
          -D SOURCE=${PROJECT_SOURCE_DIR} -D OUTPUT=${CMAKE_CURRENT_BINARY_DIR}
          -P ${PROJECT_SOURCE_DIR}/cmake/make_windows_zip.cmake
  DEPENDS vintorla README.md LICENSE cmake/make_windows_zip.cmake
  VERBATIM)
add_custom_target(windows_zip DEPENDS ${VINTORLA_ZIP_NAME}.zip)
