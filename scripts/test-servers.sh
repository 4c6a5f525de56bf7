# Private servers for the tests, started by scripts/test (sourced).
# Each test program finds them through the environment variables exported here.

inicia_servidores() {
  local pasta="$1"
  rm -rf "$pasta"
  mkdir -p "$pasta"
  export TESOREL_SERVIDORES="$pasta"
}

para_servidores() {
  :
}
