# SPDX-License-Identifier: GPL-3.0-or-later
# Compiles one sample table at build time:
#   cmake -DTABULON=... -DTABLE=... -DOUTPUT=... "-DARGS=-mg;-k6" -P compile_table.cmake
execute_process(COMMAND ${TABULON} ${ARGS}
  INPUT_FILE ${TABLE}
  OUTPUT_FILE ${OUTPUT}
  RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  file(REMOVE ${OUTPUT})
  message(FATAL_ERROR "tabulon ${ARGS} failed on ${TABLE}: ${result}")
endif()
