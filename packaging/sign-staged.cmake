# Run by CPack (CPACK_PRE_BUILD_SCRIPTS, which scripts/package sets when it signs) once the
# exes are installed, stripped, in its staging folder and before they are zipped: stripping a
# signed exe would break its signature. Signs all of them or fails the package.
file(GLOB_RECURSE exes "${CPACK_TEMPORARY_DIRECTORY}/*.exe")
execute_process(COMMAND bash "${CMAKE_CURRENT_LIST_DIR}/../scripts/sign" ${exes} RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "signing the exes failed: the zip is not made")
endif()
