# Runs a Qt Test program of the Windows build under Wine and shows its
# output, which Wine does not pass on to ctest: the program writes it into
# a file (Qt Test's -o), printed here. Fails when the program does.
#
#   cmake -DEMULATOR=<wine> -DPROGRAM=<test.exe> -DOUTPUT=<file> -P wine_qt_test.cmake
file(REMOVE "${OUTPUT}")
execute_process(COMMAND ${EMULATOR} "${PROGRAM}" -o "${OUTPUT},txt" RESULT_VARIABLE result)
if(EXISTS "${OUTPUT}")
  file(READ "${OUTPUT}" output)
  message("${output}")
endif()
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} ended with ${result}")
endif()
