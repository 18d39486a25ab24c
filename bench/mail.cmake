# Listing a large in-box over IMAPS (run by bench/mail.sh).
if(TARGET platform_mailprocess)
  add_executable(mail_list_bench mail_list.cpp)
  target_link_libraries(mail_list_bench PRIVATE lumora_build_options platform_mailprocess)
endif()
