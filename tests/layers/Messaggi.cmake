# Compiles a source that must not build and keeps what the compiler said in OUTPUT, for the tests that read it.
# COMMAND is the compiler's command line, its items joined by "|".
string(REPLACE "|" ";" command "${COMMAND}")
file(REMOVE ${OUTPUT})
execute_process(COMMAND ${command} OUTPUT_VARIABLE messages ERROR_VARIABLE messages)
file(WRITE ${OUTPUT} "${messages}")
