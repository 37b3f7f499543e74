# One manual page: its scdoc source to PAGE, then PAGE to PAGE.gz.
# cmake -DSCDOC=... -DGZIP=... -DSOURCE=page.1.scd -DPAGE=build/page.1 -P make_page.cmake
execute_process(COMMAND "${SCDOC}" INPUT_FILE "${SOURCE}" OUTPUT_FILE "${PAGE}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "scdoc failed on ${SOURCE}")
endif()
execute_process(COMMAND "${GZIP}" -9nf "${PAGE}" RESULT_VARIABLE status)
if(NOT status EQUAL 0)
  message(FATAL_ERROR "gzip failed on ${PAGE}")
endif()
