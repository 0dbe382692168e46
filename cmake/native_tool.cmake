# miravolt_native_tool(VARIABLE PROGRAM HINT): the cache variable VARIABLE
# names PROGRAM, a tool of a native build that a cross build runs (the page's
# PNG icon maker, the Windows .ico maker). Checked when configuring, so that
# a wrong path stops here with one line naming the variable, rather than the
# build later with only some tool's usage line: the file must be there, and,
# run with no arguments, answer with its own usage line, which a script, a
# folder or the other icon maker does not.
function(miravolt_native_tool variable program hint)
  set(${variable} "" CACHE FILEPATH "${program} of a native build")
  set(path "${${variable}}")
  set(want "-D${variable}=<native build>/${program} (${hint})")
  if(NOT path)
    message(FATAL_ERROR "${variable} is not set: ${want}")
  endif()
  if(NOT EXISTS "${path}" OR IS_DIRECTORY "${path}")
    message(FATAL_ERROR "${variable} is ${path}, which is not a file: ${want}")
  endif()
  execute_process(COMMAND "${path}" RESULT_VARIABLE status OUTPUT_QUIET ERROR_VARIABLE usage TIMEOUT 20)
  if(NOT usage MATCHES "^usage: ${program} ")
    message(FATAL_ERROR "${variable} is ${path}, which is not ${program} (it ran with status ${status}): ${want}")
  endif()
endfunction()
