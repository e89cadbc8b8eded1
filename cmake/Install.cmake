# cmake --install puts the tool in PREFIX/bin and the module bundles in
# PREFIX/lib/tarvelin, where the installed tool looks for them.
# cmake -DPREFIX=... -P cmake/Uninstall.cmake removes them again.
install(TARGETS tarvelin RUNTIME DESTINATION bin)

# A bundle holds only its module file: NAME.vst3/Contents/<machine>-linux/NAME.so.
function(tarvelin_install_module target bundleName)
    install(FILES "$<TARGET_FILE:${target}>"
            DESTINATION "lib/tarvelin/${bundleName}.vst3/Contents/${CMAKE_SYSTEM_PROCESSOR}-linux")
endfunction()
tarvelin_install_module(Tarvelin_VST3 Tarvelin)
tarvelin_install_module(TarvelinInstrument_VST3 TarvelinInstrument)
