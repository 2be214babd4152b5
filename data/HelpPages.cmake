# Makes the manual page and the shell completions from what the program itself prints for
# --help, so that neither can drift from the verbs the program has.
#   cmake -DPROGRAM=… -DDATA_DIR=… -DOUT_DIR=… -DVERSION=… -P HelpPages.cmake
# The verbs are the words of the main help that the program accepts as one: `VERB --help` succeeds.

foreach(var PROGRAM DATA_DIR OUT_DIR VERSION)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "HelpPages.cmake needs -D${var}=…")
  endif()
endforeach()

# A private runtime folder and no display: asking for help must not reach a running tray program.
set(scratch ${OUT_DIR}/help-runtime)
file(REMOVE_RECURSE ${scratch})
file(MAKE_DIRECTORY ${scratch})
file(CHMOD ${scratch} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE)
set(ENV{XDG_RUNTIME_DIR} ${scratch})
set(ENV{QT_QPA_PLATFORM} offscreen)
set(ENV{LC_ALL} C.UTF-8)
unset(ENV{LANGUAGE})  # the manual page is the English one
unset(ENV{DISPLAY})
unset(ENV{WAYLAND_DISPLAY})

function(help out)
  execute_process(COMMAND ${PROGRAM} ${ARGN} --help RESULT_VARIABLE rc OUTPUT_VARIABLE text ERROR_QUIET TIMEOUT 20)
  if(rc EQUAL 0 AND NOT text STREQUAL "")
    set(${out} "${text}" PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

help(main)
if(main STREQUAL "")
  message(FATAL_ERROR "${PROGRAM} --help printed nothing")
endif()

string(REGEX MATCHALL "[a-z][a-z0-9-]*" words "${main}")
list(REMOVE_DUPLICATES words)
list(REMOVE_ITEM words orvindel)
set(verbs)
foreach(w IN LISTS words)
  help(text ${w})
  # a parser that answers any word with the main help has not recognised it as a verb
  if(NOT text STREQUAL "" AND NOT text STREQUAL main)
    list(APPEND verbs ${w})
    set(help_${w} "${text}")
  endif()
endforeach()
if(NOT verbs)
  message(FATAL_ERROR "found no verbs in the help of ${PROGRAM}")
endif()

# Per verb: its options (every -x / --word of its help) and its sub-commands (the lower-case words
# of its usage line outside brackets and parentheses, as `read`, `write`, `delete` of `defaults`).
foreach(v IN LISTS verbs)
  # brackets and semicolons mean something to CMake's lists: none of them may reach one
  string(REGEX REPLACE "[][;()|,\t\n]" " " flat "${help_${v}}")
  string(REGEX MATCHALL "(^| )--?[a-z][a-z0-9-]*" opts "${flat}")
  list(TRANSFORM opts STRIP)
  list(FILTER opts EXCLUDE REGEX "^(-h|--help|--help-all)$")
  list(REMOVE_DUPLICATES opts)
  set(opts_${v} ${opts})

  string(REGEX REPLACE "\n.*" "" usage "${help_${v}}")
  string(REGEX REPLACE "^[^ ]*:? *orvindel +${v}" "" usage "${usage}")
  # innermost groups first, until no bracket or parenthesis is left
  set(previous "")
  while(NOT usage STREQUAL previous)
    set(previous "${usage}")
    string(REGEX REPLACE "\\[[^][()]*\\]|\\([^][()]*\\)" " " usage "${usage}")
  endwhile()
  string(REGEX REPLACE "[;|]" " " usage "${usage}")
  string(REGEX MATCHALL "(^| )[a-z][a-z0-9-]*" subs "${usage}")
  list(TRANSFORM subs STRIP)
  list(REMOVE_DUPLICATES subs)
  set(subs_${v} ${subs})
endforeach()

# --- manual page: help2man reads the main help; each verb's help and the fixed sections are included.
function(roff_verbatim text out)
  string(REPLACE "\\" "\\e" text "${text}")
  string(REPLACE "-" "\\-" text "${text}")
  string(REGEX REPLACE "(^|\n)([.'])" "\\1\\\\&\\2" text "${text}")
  set(${out} "${text}" PARENT_SCOPE)
endfunction()
set(include "[VERBS]\n")
foreach(v IN LISTS verbs)
  roff_verbatim("${help_${v}}" body)
  string(APPEND include ".TP\n.B ${v}\n.nf\n${body}.fi\n")
endforeach()
file(WRITE ${OUT_DIR}/verbs.h2m "${include}")
find_program(HELP2MAN help2man REQUIRED)
execute_process(COMMAND ${HELP2MAN} --no-info --no-discard-stderr --locale=C.UTF-8 --version-string=${VERSION}
                        "--name=capture, mark up, read and record the screen"
                        --section=1 --include=${DATA_DIR}/orvindel.h2m --include=${OUT_DIR}/verbs.h2m
                        --output=${OUT_DIR}/orvindel.1 ${PROGRAM}
                RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "help2man failed")
endif()

# --- shell completions from the templates in completions/
set(bash_cases "")
set(zsh_cases "")
set(fish_lines "")
foreach(v IN LISTS verbs)
  list(JOIN subs_${v} " " subs)
  list(JOIN opts_${v} " " opts)
  string(APPEND bash_cases "    ${v}) subs=\"${subs}\"; opts=\"${opts}\" ;;\n")
  string(APPEND zsh_cases "    ${v}) subs=(${subs}); opts=(${opts}) ;;\n")
  if(NOT subs STREQUAL "")
    string(APPEND fish_lines "complete -c orvindel -f -n '__orvindel_verb_is ${v}; and __orvindel_word_count 2' -a '${subs}'\n")
  endif()
  foreach(o IN LISTS opts_${v})
    if(o MATCHES "^--(.*)")
      set(flag "-l ${CMAKE_MATCH_1}")
    elseif(o MATCHES "^-(.)$")
      set(flag "-s ${CMAKE_MATCH_1}")
    else()
      string(SUBSTRING "${o}" 1 -1 name)
      set(flag "-o ${name}")
    endif()
    string(APPEND fish_lines "complete -c orvindel -n '__orvindel_verb_is ${v}' ${flag}\n")
  endforeach()
endforeach()
list(JOIN verbs " " ORV_VERBS)
set(ORV_BASH_CASES "${bash_cases}")
set(ORV_ZSH_CASES "${zsh_cases}")
set(ORV_FISH_LINES "${fish_lines}")
configure_file(${DATA_DIR}/completions/orvindel.bash.in ${OUT_DIR}/completions/orvindel @ONLY)
configure_file(${DATA_DIR}/completions/_orvindel.in ${OUT_DIR}/completions/_orvindel @ONLY)
configure_file(${DATA_DIR}/completions/orvindel.fish.in ${OUT_DIR}/completions/orvindel.fish @ONLY)
file(REMOVE_RECURSE ${scratch})
