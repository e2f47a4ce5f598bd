function(dravnel_warnings target)
    if(MSVC)
        target_compile_options(${target} PRIVATE /W4 /WX)
    else()
        target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    endif()
    # One spelling for signals, slots and emitting: Q_SIGNALS, Q_SLOTS, Q_EMIT.
    target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()
