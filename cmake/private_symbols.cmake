# WebKitGTK and libsoup bring GModule's flags, which export every symbol of
# the program so that a GtkBuilder file could name its handlers. Nothing here
# looks a symbol up in the program itself, and at start the dynamic loader
# would search the program's thousand-odd names first for every symbol of
# every library it binds.
function(orvanta_keep_symbols_private)
  foreach(target IN LISTS ARGN)
    get_target_property(options ${target} INTERFACE_LINK_OPTIONS)
    if(options)
      list(REMOVE_ITEM options -Wl,--export-dynamic)
      set_target_properties(${target} PROPERTIES INTERFACE_LINK_OPTIONS "${options}")
    endif()
  endforeach()
endfunction()
