# Reads the link lines of the two programs from the Ninja build files: the set-up tool's must not name the library
# of municipalities and foreign states, the main program's must.
function(link_line programma out)
  execute_process(COMMAND ${NINJA} -C ${BUILD} -t commands -s ${programma}
                  OUTPUT_VARIABLE comando RESULT_VARIABLE esito)
  if(NOT esito EQUAL 0 OR NOT comando MATCHES "-o [^ ]*${programma}")
    message(FATAL_ERROR "nessuna riga di collegamento per ${programma}")
  endif()
  set(${out} "${comando}" PARENT_SCOPE)
endfunction()

link_line(Quarnevolo quarnevolo)
link_line(Condavero condavero)
if(quarnevolo MATCHES "libfisco\\.a")
  message(FATAL_ERROR "Quarnevolo collega fisco:\n${quarnevolo}")
endif()
if(NOT condavero MATCHES "libfisco\\.a")
  message(FATAL_ERROR "Condavero non collega fisco:\n${condavero}")
endif()
