# On screen: SDL2 window, rendering, text (SDL2_ttf + fontconfig), sound (SDL2_mixer), PNG
# screenshots (libpng) and Dear ImGui with its SDL2 and SDL_Renderer backends.
pkg_check_modules(VM_SCREEN REQUIRED IMPORTED_TARGET sdl2 SDL2_ttf SDL2_mixer fontconfig libpng imgui)
target_link_libraries(vm_platform PUBLIC PkgConfig::VM_SCREEN)

# Debian ships the ImGui backends as sources; they are compiled here as they are, so their
# warnings are not ours.
set(VM_IMGUI_BACKENDS /usr/share/doc/libimgui-dev/examples/backends)
set(VM_IMGUI_BACKEND_SOURCES ${VM_IMGUI_BACKENDS}/imgui_impl_sdl.cpp ${VM_IMGUI_BACKENDS}/imgui_impl_sdlrenderer.cpp)
target_sources(vm_platform PRIVATE ${VM_IMGUI_BACKEND_SOURCES})
set_source_files_properties(${VM_IMGUI_BACKEND_SOURCES} PROPERTIES COMPILE_OPTIONS "-w")
target_include_directories(vm_platform PUBLIC /usr/include/imgui /usr/include/imgui/backends)

# Assets the screen needs: the looks, and the sounds synthesised from their recipes.
set(VM_LOOKS_SOURCE ${CMAKE_SOURCE_DIR}/content/looks.json)
add_custom_command(OUTPUT ${VM_ASSET_DIR}/looks.json
                   COMMAND ${CMAKE_COMMAND} -E copy ${VM_LOOKS_SOURCE} ${VM_ASSET_DIR}/looks.json
                   DEPENDS ${VM_LOOKS_SOURCE}
                   COMMENT "Copying the looks")
file(GLOB VM_SOUND_RECIPES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/content/sounds/*.json)

# The targets that use these are defined after this file is read.
function(vm_screen_late)
    set(outputs ${VM_ASSET_DIR}/looks.json)
    if(TARGET synth AND VM_SOUND_RECIPES)
        set(stamp ${CMAKE_BINARY_DIR}/sounds.stamp)
        add_custom_command(OUTPUT ${stamp}
                           COMMAND synth --out ${VM_ASSET_DIR} ${VM_SOUND_RECIPES}
                           COMMAND ${CMAKE_COMMAND} -E touch ${stamp}
                           DEPENDS synth ${VM_SOUND_RECIPES}
                           COMMENT "Synthesising the sounds")
        list(APPEND outputs ${stamp})
    endif()
    add_custom_target(vm_screen_assets ALL DEPENDS ${outputs})
    add_dependencies(vandermoot vm_screen_assets)
    add_dependencies(vm_bench vm_screen_assets)
    add_dependencies(vm_tests vm_screen_assets)
endfunction()
cmake_language(DEFER CALL vm_screen_late)
