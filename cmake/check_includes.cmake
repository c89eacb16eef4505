# Checks that includes run down the house: a source of one folder includes
# headers of its own folder and of the folders below it, never above.
# The folders, from the bottom:
#   platform, model, reader, emitter, compile, decompile, authoring, run
# and within authoring its rooms, from the bottom: outcome, inspect, page,
# page_server, language_server, commands.
# Tests follow the same rule; the helpers they share (testing/) stand at the
# height of the highest folder they include, and only tests include them.
#
# Every source of every folder and subfolder is read (.h .hpp .cpp .cc .c
# .inc .rc .in), and every include in either form: an include in quotes is
# looked for beside the including file and from src/, one in angle
# brackets from src/, with its `.` and `..` resolved; an include that
# lands in a folder above the source's own fails, whether or not the file
# is there.
#
#   cmake -DSOURCE_DIR=<src> [-DSTAMP=<file>] -P check_includes.cmake
#
# Prints every include that runs up the house and fails when there is one.

cmake_minimum_required(VERSION 3.25)
get_filename_component(SOURCE_DIR "${SOURCE_DIR}" ABSOLUTE)
set(casa platform model reader emitter compile decompile
    authoring/outcome authoring/inspect authoring/page authoring/page_server
    authoring/language_server authoring/commands run)
set(estensioni h hpp cpp cc c inc rc in)

# The floor of a path under src/ (the index in `casa` of the folder that
# holds it; elsewhere in authoring/ it counts as the top room), or -1 for a
# path outside the house: the system's headers, the third parties', testing/.
function(altezza percorso risultato)
  set(h -1)
  set(i 0)
  foreach(piano IN LISTS casa)
    string(LENGTH "${piano}/" n)
    string(SUBSTRING "${percorso}" 0 ${n} inizio)
    if(inizio STREQUAL "${piano}/")
      set(h ${i})
    endif()
    math(EXPR i "${i} + 1")
  endforeach()
  if(h EQUAL -1 AND percorso MATCHES "^authoring/")
    list(FIND casa authoring/commands h)
  endif()
  set(${risultato} ${h} PARENT_SCOPE)
endfunction()

# The folder's name as the messages say it.
function(nome_piano indice risultato)
  if(indice LESS 0)
    set(${risultato} "?" PARENT_SCOPE)
  else()
    list(GET casa ${indice} p)
    set(${risultato} "${p}" PARENT_SCOPE)
  endif()
endfunction()

# `percorso` resolved (`.` and `..` too) and made relative to src/; empty
# when it lands outside src/.
function(sotto_src percorso risultato)
  cmake_path(SET p NORMALIZE "${percorso}")
  cmake_path(IS_PREFIX SOURCE_DIR "${p}" NORMALIZE dentro)
  if(dentro)
    cmake_path(RELATIVE_PATH p BASE_DIRECTORY "${SOURCE_DIR}" OUTPUT_VARIABLE rel)
    set(${risultato} "${rel}" PARENT_SCOPE)
  else()
    set(${risultato} "" PARENT_SCOPE)
  endif()
endfunction()

# What a file includes, as "written|where" entries: where is each place
# under src/ that the include can land, relative to src/.
function(inclusi file risultato)
  file(STRINGS "${file}" righe REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
  get_filename_component(cartella "${file}" DIRECTORY)
  set(out "")
  foreach(riga IN LISTS righe)
    if(riga MATCHES "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\"")
      set(h "${CMAKE_MATCH_1}")
      set(luoghi "${cartella}/${h}" "${SOURCE_DIR}/${h}")
    elseif(riga MATCHES "^[ \t]*#[ \t]*include[ \t]*<([^>]+)>")
      set(h "${CMAKE_MATCH_1}")
      set(luoghi "${SOURCE_DIR}/${h}")
    else()
      continue()
    endif()
    foreach(l IN LISTS luoghi)
      sotto_src("${l}" rel)
      if(NOT rel STREQUAL "")
        list(APPEND out "${h}|${rel}")
      endif()
    endforeach()
  endforeach()
  set(${risultato} "${out}" PARENT_SCOPE)
endfunction()

set(sorgenti "")
foreach(e IN LISTS estensioni)
  file(GLOB_RECURSE trovati RELATIVE "${SOURCE_DIR}" "${SOURCE_DIR}/*.${e}")
  list(APPEND sorgenti ${trovati})
endforeach()
list(REMOVE_DUPLICATES sorgenti)
list(SORT sorgenti)

# The height of each testing/ helper: the highest folder it reaches,
# through other helpers too.
set(aiuti "")
foreach(f IN LISTS sorgenti)
  if(f MATCHES "^testing/")
    list(APPEND aiuti "${f}")
    string(MAKE_C_IDENTIFIER "${f}" id)
    set(altezza_${id} -1)
  endif()
endforeach()
set(cambiato TRUE)
while(cambiato)
  set(cambiato FALSE)
  foreach(a IN LISTS aiuti)
    string(MAKE_C_IDENTIFIER "${a}" ida)
    inclusi("${SOURCE_DIR}/${a}" hh)
    set(alto ${altezza_${ida}})
    foreach(voce IN LISTS hh)
      string(REGEX REPLACE "^[^|]*\\|" "" rel "${voce}")
      string(MAKE_C_IDENTIFIER "${rel}" id)
      if(DEFINED altezza_${id})
        set(x ${altezza_${id}})
      else()
        altezza("${rel}" x)
      endif()
      if(x GREATER alto)
        set(alto ${x})
      endif()
    endforeach()
    if(NOT alto EQUAL altezza_${ida})
      set(altezza_${ida} ${alto})
      set(cambiato TRUE)
    endif()
  endforeach()
endwhile()

set(errori "")
foreach(f IN LISTS sorgenti)
  if(f MATCHES "^testing/")
    continue()
  endif()
  altezza("${f}" qui)
  nome_piano(${qui} piano)
  get_filename_component(cartella_file "${f}" DIRECTORY)
  if(qui LESS 0 OR NOT (cartella_file STREQUAL piano))
    list(APPEND errori "${f} stands in no folder of the house")
    continue()
  endif()
  string(REGEX MATCH "_test\\.cpp$" di_prova "${f}")
  inclusi("${SOURCE_DIR}/${f}" hh)
  set(detti "")
  foreach(voce IN LISTS hh)
    string(REGEX REPLACE "\\|.*$" "" h "${voce}")
    string(REGEX REPLACE "^[^|]*\\|" "" rel "${voce}")
    if(rel MATCHES "^testing/")
      string(MAKE_C_IDENTIFIER "${rel}" id)
      if(NOT di_prova)
        set(errore "${f} includes ${h}, which only tests use")
      elseif(DEFINED altezza_${id} AND altezza_${id} GREATER qui)
        nome_piano(${altezza_${id}} sopra)
        set(errore "${f} includes ${h}, which reaches up to ${sopra}/")
      else()
        continue()
      endif()
    else()
      altezza("${rel}" x)
      if(NOT x GREATER qui)
        continue()
      endif()
      nome_piano(${x} sopra)
      string(FIND "${rel}" "${sopra}/" dove)
      if(NOT dove EQUAL 0)
        set(sopra authoring)
      endif()
      set(errore "${f} includes ${h} (${rel}): ${sopra}/ stands above ${piano}/")
    endif()
    if(NOT errore IN_LIST detti)
      list(APPEND detti "${errore}")
      list(APPEND errori "${errore}")
    endif()
  endforeach()
endforeach()

if(errori)
  list(JOIN errori "\n  " testo)
  message(FATAL_ERROR "includes that run up the house:\n  ${testo}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
