# cmake -DSOURCE=... -DTARGET=... -P CopyIfMissing.cmake: a settings file the
# program rewrites is put in place once and then left as the program keeps it.
if(NOT EXISTS "${TARGET}")
  file(COPY_FILE "${SOURCE}" "${TARGET}")
endif()
