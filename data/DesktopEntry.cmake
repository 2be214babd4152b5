# Run by `cmake --install`: writes the desktop entry with the Exec of the program just installed,
# so that an installation outside the PATH (such as ~/.local) still starts from the menu.
set(exec "${CMAKE_INSTALL_PREFIX}/${ORV_BINDIR}/orvindel")
if(exec MATCHES "^/usr/(local/)?bin/orvindel$")
  set(exec orvindel)
elseif(NOT exec MATCHES "^[A-Za-z0-9_/.+-]+$")
  # A quoted Exec argument escapes \ " ` $ with a backslash; the desktop-entry value then doubles
  # every backslash, and a field code's % is written %%.
  string(REGEX REPLACE "([\\\"`$])" "\\\\\\1" exec "${exec}")
  string(REPLACE "\\" "\\\\" exec "${exec}")
  string(REPLACE "%" "%%" exec "${exec}")
  set(exec "\"${exec}\"")
endif()
set(ORV_EXEC "${exec}")
configure_file(${ORV_DESKTOP_IN} ${ORV_DESKTOP_OUT} @ONLY)
