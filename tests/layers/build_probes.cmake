# Builds each probe alone: it must fail, and for want of the header it includes, not for any other reason.
include(${PROBES})
while(probes)
    list(POP_FRONT probes target header)
    execute_process(COMMAND ${CMAKE_COMMAND} --build ${BUILD} --target ${target}
                    RESULT_VARIABLE result OUTPUT_VARIABLE output ERROR_VARIABLE output)
    if(result EQUAL 0)
        message(SEND_ERROR "${target}: ${header} can be included across the layers")
    elseif(NOT output MATCHES "${header}: No such file or directory")
        message(SEND_ERROR "${target} failed for another reason than ${header}:\n${output}")
    endif()
endwhile()
