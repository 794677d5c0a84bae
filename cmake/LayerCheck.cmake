# The build checks the direction of the layers. For each layer library a small program links
# every object of that library (whole archive) and, of everything else, only what the library
# declares it links. A call from a layer into one it does not link (a message box from gather/,
# a widget from the report engine, the wizard from the preview window) leaves a symbol undefined,
# and this link fails, whether or not any program or test reaches the call.
function(catalogix_layer_check library)
    set(check ${library}_layer_check)
    add_executable(${check} ${CMAKE_SOURCE_DIR}/cmake/layer_check.cpp)
    target_link_libraries(${check} PRIVATE "$<LINK_LIBRARY:WHOLE_ARCHIVE,${library}>")
    set_target_properties(${check} PROPERTIES AUTOMOC OFF RUNTIME_OUTPUT_DIRECTORY
                                                              ${CMAKE_BINARY_DIR}/layer-checks)
endfunction()
