# The README has two readers: one with the sources, who builds with scripts/,
# and one with the installed package, who has no scripts/ and reads the README
# in share/doc/ferrowind. The package's copy is the sources' one with its
# opening ("## Hear it" up to "### Your host", which tells how to build and
# install) replaced by packaging/README-installed-start.md, which tells what the
# package installed, and without its last section, "## For developers". Further
# down, text may still be marked where the readers part, each marker on a line
# of its own:
#
#   <!-- sources -->        text for the sources' reader only, up to
#   <!-- /sources -->
#   <!-- installed          text for the package's reader only (a comment, so
#   /installed -->          the sources' reader does not see it)
#
# installed_readme(SOURCE DESTINATION) writes the package's copy, with the
# links into docs/ made relative to share/doc/ferrowind, where those files sit
# beside it.

# Removes every block from BEGIN to END (markers included) from TEXT.
function(_readme_drop_blocks text_var begin end)
  set(text "${${text_var}}")
  string(FIND "${text}" "${begin}" start)
  while(NOT start EQUAL -1)
    string(SUBSTRING "${text}" ${start} -1 rest)
    string(FIND "${rest}" "${end}" length)
    if(length EQUAL -1)
      message(FATAL_ERROR "README: '${begin}' without its '${end}'")
    endif()
    string(LENGTH "${end}" end_length)
    math(EXPR after "${start} + ${length} + ${end_length}")
    string(SUBSTRING "${text}" 0 ${start} before)
    string(SUBSTRING "${text}" ${after} -1 tail)
    # The marker lines' own line breaks go too, so no blank line is left behind.
    string(REGEX REPLACE "^\n" "" tail "${tail}")
    set(text "${before}${tail}")
    string(FIND "${text}" "${begin}" start)
  endwhile()
  set(${text_var} "${text}" PARENT_SCOPE)
endfunction()

# Replaces TEXT from the line BEGIN up to the line END (kept) with REPLACEMENT.
function(_readme_replace_part text_var begin end replacement)
  set(text "${${text_var}}")
  string(FIND "${text}" "\n${begin}\n" start)
  string(FIND "${text}" "\n${end}\n" stop)
  if(start EQUAL -1 OR stop EQUAL -1 OR stop LESS start)
    message(FATAL_ERROR "README: no '${begin}' before '${end}'")
  endif()
  math(EXPR start "${start} + 1")
  math(EXPR stop "${stop} + 1")
  string(SUBSTRING "${text}" 0 ${start} before)
  string(SUBSTRING "${text}" ${stop} -1 tail)
  set(${text_var} "${before}${replacement}${tail}" PARENT_SCOPE)
endfunction()

function(installed_readme source destination)
  file(READ "${source}" text)
  set(start ${PROJECT_SOURCE_DIR}/packaging/README-installed-start.md)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${start})
  file(READ "${start}" installed_start)
  _readme_replace_part(text "## Hear it" "### Your host" "${installed_start}")
  string(FIND "${text}" "\n## For developers\n" developers)
  if(NOT developers EQUAL -1)
    math(EXPR developers "${developers} + 1")
    string(SUBSTRING "${text}" 0 ${developers} text)
  endif()
  _readme_drop_blocks(text "<!-- sources -->" "<!-- /sources -->")
  string(REPLACE "<!-- installed\n" "" text "${text}")
  string(REPLACE "/installed -->\n" "" text "${text}")
  string(REPLACE "](docs/" "](" text "${text}")
  string(REPLACE "[docs/" "[" text "${text}")
  file(WRITE "${destination}.new" "${text}")
  # Only a changed README touches the installed copy.
  configure_file("${destination}.new" "${destination}" COPYONLY)
endfunction()
