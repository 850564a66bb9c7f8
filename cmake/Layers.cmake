# Include roots that show a layer only what it may use. Each root is a folder of symlinks to the
# source folders of the allowed layers, so an include of a game header from the engine (or from the
# platform) is not found and fails to compile instead of quietly working.
#   vm_layer_root(<name> <folder>...) sets VM_LAYER_ROOT_<name> to the root's path.
function(vm_layer_root name)
    set(root ${CMAKE_BINARY_DIR}/layer-roots/${name})
    file(MAKE_DIRECTORY ${root})
    foreach(folder ${ARGN})
        file(CREATE_LINK ${CMAKE_SOURCE_DIR}/src/${folder} ${root}/${folder} SYMBOLIC)
    endforeach()
    set(VM_LAYER_ROOT_${name} ${root} PARENT_SCOPE)
endfunction()

vm_layer_root(engine engine)
vm_layer_root(platform engine platform)
