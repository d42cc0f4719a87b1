# What a Windows build adds: the portable folder and its zip, and, built on
# another system, Wine to run the programs and the tests.

# `cmake --build . --target portable` lays out Qorvel3D-VERSION-win64/ and zips it.
add_custom_target(portable
    COMMAND bash ${CMAKE_SOURCE_DIR}/windows/portable ${CMAKE_BINARY_DIR} ${QT6_INSTALL_PREFIX} ${PROJECT_VERSION}
    DEPENDS qorvel3d qorvel3d-replay qorvel3d-track qorvel3d-auxtext productdata
    VERBATIM)

# Qt's Chinese translation (it is the same file on every system) where the
# programs and the tests look for it: translations/ beside them.
foreach(folder bin tests)
    configure_file(/usr/share/qt6/translations/qtbase_zh_CN.qm ${CMAKE_BINARY_DIR}/${folder}/translations/qtbase_zh_CN.qm
                   COPYONLY)
endforeach()

if(CMAKE_CROSSCOMPILING AND NOT CMAKE_CROSSCOMPILING_EMULATOR)
    # A prefix of the build's own (windows/wine-prefix makes it), and the DLLs'
    # folders on Wine's path, in Windows' form on Wine's drive Z:.
    set(wineprefix ${CMAKE_BINARY_DIR}/wine)
    file(GLOB compilerfolder /usr/lib/gcc/x86_64-w64-mingw32/*-posix)
    set(winepath)
    foreach(folder ${QT6_INSTALL_PREFIX}/bin ${compilerfolder} /usr/x86_64-w64-mingw32/lib)
        string(REPLACE "/" "\\" folder "Z:${folder}")
        list(APPEND winepath ${folder})
    endforeach()
    list(JOIN winepath ";" winepath)
    configure_file(${CMAKE_SOURCE_DIR}/windows/wine-run.in ${CMAKE_BINARY_DIR}/wine-run @ONLY
                   FILE_PERMISSIONS OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ
                                    WORLD_EXECUTE)
    set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_BINARY_DIR}/wine-run)
endif()
