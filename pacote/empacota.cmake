# Run by CPack before it stages the install: the install's steps see that
# the files they write are the package's, not an install to record for the
# uninstall (see pastas_feitas.cmake).
set(ENV{JOGO_EMPACOTANDO} 1)
