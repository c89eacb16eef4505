# The include check tried on small trees of its own: a tree whose includes
# all run down the house passes, and each way of reaching up, alone in a
# tree, fails.
#
#   cmake -DCHECK=<check_includes.cmake> -DWORK=<scratch folder> -P check_includes_test.cmake

cmake_minimum_required(VERSION 3.25)

# A tree under WORK/NAME: the headers that the includes name, and the
# source `file` holding `testo`.
function(albero nome file testo)
  set(radice "${WORK}/${nome}")
  file(REMOVE_RECURSE "${radice}")
  foreach(h platform/disk.h model/route_model.h
            authoring/outcome/display_text.h authoring/commands/commands.h
            testing/subcommand.h testing/scratch_dir.h)
    file(WRITE "${radice}/${h}" "#pragma once\n")
  endforeach()
  file(APPEND "${radice}/testing/subcommand.h" "#include \"authoring/commands/commands.h\"\n")
  file(APPEND "${radice}/testing/scratch_dir.h" "#include \"platform/disk.h\"\n")
  file(WRITE "${radice}/${file}" "${testo}")
  set(radice "${radice}" PARENT_SCOPE)
endfunction()

function(verifica nome atteso file testo)
  albero("${nome}" "${file}" "${testo}")
  execute_process(COMMAND ${CMAKE_COMMAND} -DSOURCE_DIR=${radice} -P ${CHECK}
                  RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(atteso STREQUAL "passes" AND NOT rc EQUAL 0)
    message(SEND_ERROR "${nome}: the check failed on includes that run down:\n${err}")
  elseif(atteso STREQUAL "fails" AND rc EQUAL 0)
    message(SEND_ERROR "${nome}: the check let an include up the house through")
  elseif(atteso STREQUAL "fails" AND NOT err MATCHES "\n +${file} (includes|stands in no)")
    message(SEND_ERROR "${nome}: the check failed, but not for the include:\n${err}")
  endif()
endfunction()

verifica(giu passes model/planimetria.cpp [=[
#include "model/route_model.h"
#include <vector>
#include <nlohmann/json.hpp>
#include "platform/disk.h"
#include <platform/disk.h>
#include "../platform/disk.h"
#include "model/../platform/disk.h"
#include "./route_model.h"
#include "route_model.h"
]=])
verifica(stanze passes authoring/commands/commands.cpp [=[
#include "authoring/commands/commands.h"
#include "authoring/outcome/display_text.h"
#include "../outcome/display_text.h"
#include <authoring/outcome/display_text.h>
#include "model/route_model.h"
]=])
verifica(prova passes authoring/commands/commands_test.cpp [=[
#include "authoring/commands/commands.h"
#include "testing/subcommand.h"
]=])

verifica(angolari fails model/planimetria.cpp "#include <authoring/commands.h>\n")
verifica(su_di_uno fails model/planimetria.cpp "#include \"../authoring/commands.h\"\n")
verifica(giu_e_su fails model/planimetria.cpp "#include \"model/../authoring/commands.h\"\n")
verifica(virgolette fails model/planimetria.cpp "#include \"authoring/commands.h\"\n")
verifica(su_di_uno_vero fails model/planimetria.cpp
         "#include \"../authoring/commands/commands.h\"\n")
verifica(giu_e_su_vero fails model/planimetria.cpp
         "#include \"model/../authoring/commands/commands.h\"\n")
verifica(spaziato fails model/planimetria.cpp "  #  include   <authoring/commands/commands.h>\n")
verifica(intestazione fails model/route_model.hpp "#include \"authoring/commands.h\"\n")
verifica(risorsa fails model/versione.rc "#include \"authoring/commands.h\"\n")
verifica(modello fails model/versione.h.in "#include \"authoring/commands.h\"\n")
verifica(sottocartella fails model/parte/pezzo.cc "#include \"platform/disk.h\"\n")
verifica(tra_stanze fails authoring/outcome/esito.cpp
         "#include \"authoring/commands/commands.h\"\n")
verifica(stanza_vicina fails authoring/outcome/esito.cpp "#include \"../commands/commands.h\"\n")
verifica(fuori_da_src fails model/planimetria.cpp
         "#include \"../../fuori_da_src/authoring/commands.h\"\n")
verifica(aiuto_alto fails model/planimetria_test.cpp "#include \"testing/subcommand.h\"\n")
verifica(aiuto_fuori fails model/planimetria.cpp "#include \"testing/scratch_dir.h\"\n")
