# Checks the LV2 bundle's Turtle as hosts and validators read it.
#   cmake -DCHECK=validate|lv2info -DBUNDLE=<ferrowind.lv2> -DTOOL=<sord_validate or lv2info>
#         -DSORDI=<sordi> [-DSCHEMAS=<folder of LV2 bundles>] [-DINTERFACE=ON] -P CheckDescription.cmake
# validate: sord_validate finds no error in the bundle's files checked together
#           with the schema bundles that lv2-dev installs, and only those, and
#           schemas/*.ttl for the pedalboard hosts' properties, which declare
#           nothing in LV2's own namespaces.
# lv2info:  lilv finds the plug-in in the bundle with its twenty ports in
#           order, the latency reported by the latency port, the tape names as
#           scale points, power as the host's bypass, the control groups and
#           the ports hidden from generated pages, the presets with "Default";
#           and (through sordi, since lv2info does not print them) the units
#           of the dB, % and latency ports, the short names and the web face.
# With INTERFACE, the bundle also describes its X11 interface, which lilv lists
# with its library, and which asks for every face port as floats.
cmake_minimum_required(VERSION 3.20)

set(uri urn:quenmoor:ferrowind)

if(CHECK STREQUAL "validate")
  # Only LV2's own schema bundles, as lv2-dev installs them: other plug-ins'
  # bundles installed beside them are no part of the check, nor their errors.
  set(schemas "")
  foreach(name atom buf-size core data-access dynmanifest event instance-access log midi morph options parameters
               patch port-groups port-props presets resize-port schemas state time ui units uri-map urid worker)
    file(GLOB files "${SCHEMAS}/${name}.lv2/*.ttl")
    list(APPEND schemas ${files})
  endforeach()
  if(NOT EXISTS "${SCHEMAS}/core.lv2/lv2core.ttl" OR NOT EXISTS "${SCHEMAS}/schemas.lv2")
    message(FATAL_ERROR "no LV2 schemas under ${SCHEMAS} (lv2-dev installs them)")
  endif()
  set(files "${BUNDLE}/manifest.ttl" "${BUNDLE}/ferrowind.ttl" "${BUNDLE}/presets.ttl")
  if(INTERFACE)
    list(APPEND files "${BUNDLE}/ferrowind_ui.ttl")
  endif()
  # What pedalboard hosts read beyond LV2's own schemas, declared in their
  # own vocabularies: a term the project declared in one of LV2's namespaces
  # would pass the check without existing for any host.
  file(GLOB own_schemas "${CMAKE_CURRENT_LIST_DIR}/schemas/*.ttl")
  foreach(schema ${own_schemas})
    execute_process(COMMAND "${SORDI}" "file://${schema}" RESULT_VARIABLE status OUTPUT_VARIABLE triples)
    string(REGEX MATCHALL "(^|\n)<http://lv2plug\.in/ns/[^>]*>" declared "${triples}")
    if(NOT status EQUAL 0 OR declared)
      string(REPLACE "\n" "" declared "${declared}")
      list(REMOVE_DUPLICATES declared)
      message(FATAL_ERROR "${schema} declares terms in LV2's namespaces (or sordi cannot read it): ${declared}")
    endif()
  endforeach()
  list(APPEND schemas ${own_schemas})
  execute_process(COMMAND "${TOOL}" ${files} ${schemas}
                  RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
  if(NOT status EQUAL 0 OR NOT "${out}${err}" MATCHES "Found 0 errors")
    message(FATAL_ERROR "sord_validate reports errors:\n${out}${err}")
  endif()
elseif(CHECK STREQUAL "lv2info")
  get_filename_component(parent "${BUNDLE}" DIRECTORY)
  set(ENV{LV2_PATH} "${parent}")
  execute_process(COMMAND "${TOOL}" ${uri} RESULT_VARIABLE status OUTPUT_VARIABLE info ERROR_VARIABLE err)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "lv2info failed: ${err}")
  endif()
  set(problems "")
  foreach(line "Name: +Ferro Wind" "Binary: +[^\n]*/ferrowind.lv2/ferrowind.so" "Has latency: +yes, reported by port 15"
               "Optional Features:[^\n]*urid#map" "= \"Consumer Cassette Deck\"" "= \"Reference Japanese Tape Deck\""
               "= \"Reel-to-Reel\""
               "Presets:[^\n]*\n([\t ]+[^\n]+\n)*[\t ]+Reel-to-Reel: Driven Tape\n"
               "Presets:[^\n]*\n([\t ]+[^\n]+\n)*[\t ]+Default\n")
    if(NOT info MATCHES "${line}")
      string(APPEND problems "lv2info does not show '${line}'\n")
    endif()
  endforeach()
  if(INTERFACE AND NOT info MATCHES "UIs:[\t\n ]+urn:quenmoor:ferrowind#ui\n[\t ]+Class: +http://lv2plug.in/ns/extensions/ui#X11UI\n[^\n]*\n?[\t ]+Binary: +[^\n]*/ferrowind.lv2/ferrowind_ui.so")
    string(APPEND problems "lv2info does not list the X11 interface in ferrowind_ui.so\n")
  endif()
  if(info MATCHES "Required Features")
    string(APPEND problems "the plug-in requires a feature; every host must be able to load it\n")
  endif()
  set(index 0)
  foreach(symbol in_l in_r out_l out_r volume drive tape power levell levelr hubl hubr count1 count10 count100
                 latency time mix hiss flutter)
    # The port's section runs from its heading to the next one.
    math(EXPR next "${index} + 1")
    string(FIND "${info}" "Port ${index}:\n" start)
    string(FIND "${info}" "Port ${next}:\n" end)
    string(SUBSTRING "${info}" ${start} -1 section)
    if(end GREATER start)
      math(EXPR length "${end} - ${start}")
      string(SUBSTRING "${info}" ${start} ${length} section)
    endif()
    if(start LESS 0 OR NOT section MATCHES "Symbol: +${symbol}\n")
      string(APPEND problems "port ${index} is not '${symbol}'\n")
    endif()
    # lilv lists a port's properties in no fixed order. Generated control
    # pages: the machine and drive under Tape, hiss and wow and flutter under
    # Character, the rest under Output; hubs and counter digits hidden, the
    # meters shown.
    foreach(rule "^latency$=lv2core#reportsLatency\n=does not report the latency"
                 "^power$=Designation: +http://lv2plug.in/ns/lv2core#enabled\n=is not the host's bypass"
                 "^(tape|drive)$=Group: +urn:quenmoor:ferrowind#tape_controls\n=is not in the Tape group"
                 "^(hiss|flutter)$=Group: +urn:quenmoor:ferrowind#character_controls\n=is not in the Character group"
                 "^(volume|mix|power)$=Group: +urn:quenmoor:ferrowind#output_controls\n=is not in the Output group"
                 "^(hub|count)=port-props#notOnGUI\n=shows on generated pages")
      string(REPLACE "=" ";" rule "${rule}")
      list(GET rule 0 symbols)
      list(GET rule 1 expected)
      list(GET rule 2 complaint)
      if(symbol MATCHES "${symbols}" AND NOT section MATCHES "${expected}")
        string(APPEND problems "${symbol} ${complaint}\n")
      endif()
    endforeach()
    if(symbol MATCHES "^level" AND section MATCHES "notOnGUI")
      string(APPEND problems "${symbol} is hidden from generated pages\n")
    endif()
    set(index ${next})
  endforeach()
  if(info MATCHES "Port ${index}:")
    string(APPEND problems "more than ${index} ports\n")
  endif()

  # Units and the time port's properties, as triples.
  execute_process(COMMAND "${SORDI}" "file://${BUNDLE}/ferrowind.ttl" RESULT_VARIABLE status OUTPUT_VARIABLE triples)
  if(NOT status EQUAL 0)
    message(FATAL_ERROR "sordi could not read ${BUNDLE}/ferrowind.ttl")
  endif()
  string(REGEX MATCHALL "extensions/units#unit> <http://lv2plug.in/ns/extensions/units#db>" db "${triples}")
  list(LENGTH db dbPorts)
  if(NOT dbPorts EQUAL 4)
    string(APPEND problems "${dbPorts} ports in dB; volume, drive and both meters should be\n")
  endif()
  # Generated control pages order the seven controls by port-props' priority.
  string(REGEX MATCHALL "port-props#displayPriority> \"[0-9]+\"" priorities "${triples}")
  list(LENGTH priorities prioritised)
  if(NOT prioritised EQUAL 7)
    string(APPEND problems "${prioritised} ports with a pprops:displayPriority; the seven controls should have one\n")
  endif()
  # A page of its own named Character, Hiss first, then Wow & Flutter.
  if(NOT triples MATCHES "<urn:quenmoor:ferrowind#character_controls> <http://lv2plug.in/ns/lv2core#name> \"Character\"")
    string(APPEND problems "the character_controls group is not named Character\n")
  endif()
  foreach(symbol hiss flutter)
    set(priority_${symbol} -1)
    if(triples MATCHES "(_:[A-Za-z0-9]+) <http://lv2plug.in/ns/lv2core#symbol> \"${symbol}\"")
      set(node "${CMAKE_MATCH_1}")
      if(triples MATCHES "${node} <http://lv2plug.in/ns/ext/port-props#displayPriority> \"([0-9]+)\"")
        set(priority_${symbol} ${CMAKE_MATCH_1})
      endif()
    endif()
  endforeach()
  if(priority_hiss LESS 0 OR priority_flutter LESS 0 OR NOT priority_hiss GREATER priority_flutter)
    string(APPEND problems "Character shows hiss (priority ${priority_hiss}) and flutter (${priority_flutter}) out of order\n")
  endif()
  # What pedalboard hosts read: short names, a stable version, the web face.
  foreach(triple "mod#brand> \"Quenmoor\"" "mod#label> \"Ferro Wind\""
                 "modgui#resourcesDirectory> <file://${BUNDLE}/modgui>"
                 "modgui#iconTemplate> <file://${BUNDLE}/modgui/icon.html>")
    if(NOT triples MATCHES "${triple}")
      string(APPEND problems "the description lacks ${triple}\n")
    endif()
  endforeach()
  string(REGEX MATCHALL "modgui#monitoredOutputs>" monitored "${triples}")
  list(LENGTH monitored monitoredCount)
  if(NOT monitoredCount EQUAL 7)
    string(APPEND problems "${monitoredCount} monitored outputs; the meters, hubs and counter digits should be\n")
  endif()
  # Every preset in the bank of its machine, one bank per machine.
  execute_process(COMMAND "${SORDI}" "file://${BUNDLE}/presets.ttl" OUTPUT_VARIABLE presets)
  string(REGEX MATCHALL "presets#bank> <urn:quenmoor:ferrowind#bank-[a-z-]+>" banked "${presets}")
  string(REGEX MATCHALL "type> <http://lv2plug.in/ns/ext/presets#Bank>" banks "${presets}")
  string(REGEX MATCHALL "type> <http://lv2plug.in/ns/ext/presets#Preset>" all "${presets}")
  list(LENGTH banked bankedCount)
  list(LENGTH banks bankCount)
  list(LENGTH all presetCount)
  if(NOT bankCount EQUAL 3 OR NOT bankedCount EQUAL presetCount)
    string(APPEND problems "${bankedCount} of ${presetCount} presets in ${bankCount} banks; all should be, in 3\n")
  endif()
  foreach(file icon.html stylesheet.css script.js screenshot.png thumbnail.png)
    if(NOT EXISTS "${BUNDLE}/modgui/${file}")
      string(APPEND problems "the bundle has no modgui/${file}\n")
    endif()
  endforeach()
  foreach(triple "units#unit> <http://lv2plug.in/ns/extensions/units#frame>"
                 "units#unit> <http://lv2plug.in/ns/extensions/units#pc>"
                 "lv2core#portProperty> <http://lv2plug.in/ns/lv2core#connectionOptional>"
                 "atom#supports> <http://lv2plug.in/ns/ext/time#Position>")
    if(NOT triples MATCHES "${triple}")
      string(APPEND problems "the description lacks ${triple}\n")
    endif()
  endforeach()
  if(INTERFACE)
    execute_process(COMMAND "${SORDI}" "file://${BUNDLE}/ferrowind_ui.ttl" RESULT_VARIABLE status OUTPUT_VARIABLE triples)
    string(REGEX MATCHALL "ui#protocol> <http://lv2plug.in/ns/extensions/ui#floatProtocol>" notified "${triples}")
    list(LENGTH notified notifications)
    if(NOT status EQUAL 0 OR NOT notifications EQUAL 7)
      string(APPEND problems "${notifications} float notifications; the meters, hubs and counter digits should be\n")
    endif()
  endif()
  if(problems)
    message(FATAL_ERROR "${problems}\nlv2info said:\n${info}")
  endif()
else()
  message(FATAL_ERROR "unknown CHECK '${CHECK}'")
endif()
