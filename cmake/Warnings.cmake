function(dravnel_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Werror)
    # One spelling for signals, slots and emitting: Q_SIGNALS, Q_SLOTS, Q_EMIT.
    target_compile_definitions(${target} PRIVATE QT_NO_KEYWORDS)
endfunction()
