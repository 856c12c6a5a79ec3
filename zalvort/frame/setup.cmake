# The setup steps of the sort wizard and the Settings menu, the splash and the
# online checks: form models only, the views bind to them.
zv_library(zalvort_setup
  SOURCES form_loop.cpp setup_mail_categories.cpp setup_mailer_info.cpp setup_periodicals.cpp
          setup_preferences.cpp setup_statement_info.cpp setup_tag_fonts.cpp setup_welcome.cpp
          version_check.cpp
  DEPS zalvort_settings platform_net platform_ui platform_text)
