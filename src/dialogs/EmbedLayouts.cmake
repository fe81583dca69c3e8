# The layout resources of the dialogs: every *.layout file here (the readable text form of a
# component stream) becomes a byte array in a generated C++ source of kxrb_lib, regenerated
# whenever the file changes. The array is named after the file (oAutoMemoDlg.layout ->
# kxrb_layouts::oAutoMemoDlg, with oAutoMemoDlg_size); the dialog registers it as its layout.
file(GLOB KXRB_DIALOG_LAYOUTS CONFIGURE_DEPENDS ${CMAKE_CURRENT_LIST_DIR}/*.layout)
foreach(layout ${KXRB_DIALOG_LAYOUTS})
  get_filename_component(stem ${layout} NAME_WE)
  set(generated ${CMAKE_CURRENT_BINARY_DIR}/layouts/${stem}_layout.cpp)
  add_custom_command(OUTPUT ${generated}
    COMMAND ${CMAKE_COMMAND} -DINPUT=${layout} -DOUTPUT=${generated} -DSYMBOL=${stem}
            -P ${CMAKE_CURRENT_LIST_DIR}/EmbedLayout.cmake
    DEPENDS ${layout} ${CMAKE_CURRENT_LIST_DIR}/EmbedLayout.cmake
    COMMENT "Embedding layout ${stem}"
    VERBATIM)
  target_sources(kxrb_lib PRIVATE ${generated})
endforeach()
