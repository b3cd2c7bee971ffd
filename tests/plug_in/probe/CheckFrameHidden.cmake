# Fails when the dynamic symbol table of LIBRARY shows a name of the plug-in
# frame, or lacks the probe's own entry (then the listing proves nothing).
execute_process(COMMAND nm -D --defined-only -C ${LIBRARY} OUTPUT_VARIABLE symbols RESULT_VARIABLE failed)
if(failed)
  message(FATAL_ERROR "nm failed on ${LIBRARY}")
endif()
if(NOT symbols MATCHES "frame_probe_entry" OR NOT symbols MATCHES "frame_probe_ticks")
  message(FATAL_ERROR "the probe's entry is not exported:\n${symbols}")
endif()
set(frame_names zplugin logError logErrorException writeLogLine writeLogFile writeLogConsole setLogFile logValue
    traceBegin traceEnd charsToString wideToString stringToWide stringToChars stringToCString ustringToWide
    toUstring intToString doubleToString toLong formatToBuffer ConfigFHandler StandardException NSTimerMap
    NSTimerFinder NSTimerRouteCalculating NSTimerRouteFlying guardMethod guardReporting emptyBSTR)
foreach(name ${frame_names})
  string(REGEX MATCHALL "[^\n]*${name}[^\n]*" found "${symbols}")
  if(found)
    message(FATAL_ERROR "frame names exported by ${LIBRARY}:\n${found}")
  endif()
endforeach()
