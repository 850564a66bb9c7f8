# The engine's own content: the animation clip table, copied into the asset root where
# engine::Resources finds it as "clips". configure_file makes CMake watch the source, so an edit
# is copied again by the next build.
configure_file(${CMAKE_SOURCE_DIR}/content/clips.json ${VM_ASSET_DIR}/clips.json COPYONLY)
configure_file(${CMAKE_SOURCE_DIR}/content/ui.json ${VM_ASSET_DIR}/ui.json COPYONLY)
# The disclaimer in its three languages, read by the start screen as "Disclaimer/disclaimer_xx".
foreach(language en cn tw)
    configure_file(${CMAKE_SOURCE_DIR}/content/Disclaimer/disclaimer_${language}.txt
                   ${VM_ASSET_DIR}/Disclaimer/disclaimer_${language}.txt COPYONLY)
endforeach()
# The build record behind the start screen's version label.
configure_file(${CMAKE_SOURCE_DIR}/content/BuildMeta.json ${VM_ASSET_DIR}/BuildMeta.json COPYONLY)
