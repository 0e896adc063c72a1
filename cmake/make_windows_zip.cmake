# cmake -D NAME=... -D PROGRAM=... -D SOURCE=... -D OUTPUT=... -P make_windows_zip.cmake
# Writes OUTPUT/NAME.zip. Reproducible: fixed modes, the files in a fixed
# order, no owner or access times (zip -X), and every time stamp
# SOURCE_DATE_EPOCH when it is set, taken in UTC.
set(stage ${OUTPUT}/windows-zip)
file(REMOVE_RECURSE ${stage})
file(MAKE_DIRECTORY ${stage}/${NAME})
file(COPY_FILE ${PROGRAM} ${stage}/${NAME}/vintorla.exe)
foreach(text README.md LICENSE)
  file(READ ${SOURCE}/${text} content)
  string(REPLACE "\r\n" "\n" content "${content}")
  string(REPLACE "\n" "\r\n" content "${content}")
  get_filename_component(base ${text} NAME_WE)
  file(WRITE ${stage}/${NAME}/${base}.txt "${content}")
endforeach()
set(files ${NAME}/vintorla.exe ${NAME}/README.txt ${NAME}/LICENSE.txt)
file(CHMOD ${stage}/${NAME}/vintorla.exe PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE
     GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
file(CHMOD ${stage}/${NAME}/README.txt ${stage}/${NAME}/LICENSE.txt
     PERMISSIONS OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)
if(DEFINED ENV{SOURCE_DATE_EPOCH})
  execute_process(COMMAND touch -d @$ENV{SOURCE_DATE_EPOCH} ${files}
                  WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
endif()
file(REMOVE ${OUTPUT}/${NAME}.zip)
execute_process(COMMAND ${CMAKE_COMMAND} -E env TZ=UTC zip -X -q -9 ${OUTPUT}/${NAME}.zip ${files}
                WORKING_DIRECTORY ${stage} COMMAND_ERROR_IS_FATAL ANY)
