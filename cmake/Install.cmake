# cmake --install puts the tool in PREFIX/bin and the module bundles in
# PREFIX/lib/tarvelin, where the installed tool looks for them.
# cmake -DPREFIX=... -P cmake/Uninstall.cmake removes them again.
install(TARGETS tarvelin RUNTIME DESTINATION bin)

# A bundle holds its module file, NAME.vst3/Contents/<machine>-linux/NAME.so,
# and Pd's extra abstractions and the built-in libraries' (extra/<library>/),
# which tarvelin new copies into every plug-in.
function(tarvelin_install_module target bundleName)
    install(FILES "$<TARGET_FILE:${target}>"
            DESTINATION "lib/tarvelin/${bundleName}.vst3/Contents/${CMAKE_SYSTEM_PROCESSOR}-linux")
    install(FILES ${TARVELIN_PD_EXTRA_ABSTRACTIONS}
            DESTINATION "lib/tarvelin/${bundleName}.vst3/Contents/Resources/extra")
    foreach(library IN LISTS TARVELIN_PD_LIBRARIES)
        string(TOUPPER "${library}" upper)
        install(FILES ${TARVELIN_${upper}_ABSTRACTIONS}
                DESTINATION "lib/tarvelin/${bundleName}.vst3/Contents/Resources/extra/${library}")
    endforeach()
endfunction()
tarvelin_install_module(Tarvelin_VST3 Tarvelin)
tarvelin_install_module(TarvelinInstrument_VST3 TarvelinInstrument)
tarvelin_install_module(TarvelinAudioEffect_VST3 TarvelinAudioEffect)

# An LV2 bundle is flat: NAME.lv2/NAME.so, with Resources/extra beside it.
function(tarvelin_install_lv2_module target bundleName)
    install(FILES "$<TARGET_FILE:${target}>" DESTINATION "lib/tarvelin/${bundleName}.lv2")
    install(FILES ${TARVELIN_PD_EXTRA_ABSTRACTIONS} DESTINATION "lib/tarvelin/${bundleName}.lv2/Resources/extra")
    foreach(library IN LISTS TARVELIN_PD_LIBRARIES)
        string(TOUPPER "${library}" upper)
        install(FILES ${TARVELIN_${upper}_ABSTRACTIONS} DESTINATION "lib/tarvelin/${bundleName}.lv2/Resources/extra/${library}")
    endforeach()
endfunction()
if(NOT WIN32)
    tarvelin_install_lv2_module(Tarvelin_LV2 Tarvelin)
    tarvelin_install_lv2_module(TarvelinInstrument_LV2 TarvelinInstrument)
endif()
