# Private servers for the tests, started by scripts/test (sourced).
# Each test program finds them through the environment variables exported here; nothing listens
# on any address but 127.0.0.1, and everything stops with the test run.

# test-cups.sh also gives porta_livre.
source "$(dirname "${BASH_SOURCE[0]}")/test-cups.sh"

inicia_postgres() {
  local pasta="$1/pg"
  local bin
  bin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
  local porta
  porta=$(porta_livre)
  mkdir -p "$pasta"
  local executa=()
  if [[ $(id -u) -eq 0 ]]; then
    # initdb refuses to run as root: the cluster belongs to the postgres user.
    chown -R postgres:postgres "$pasta"
    chmod 755 "$1"
    executa=(runuser -u postgres --)
  fi
  "${executa[@]}" "$bin/initdb" -D "$pasta/dados" -A trust -U tesorel -E UTF8 --locale=C >"$pasta/initdb.log" 2>&1
  "${executa[@]}" "$bin/pg_ctl" -D "$pasta/dados" -w -l "$pasta/servidor.log" \
    -o "-p $porta -k $pasta -c listen_addresses=127.0.0.1 -c fsync=off -c full_page_writes=off -c max_connections=200" start >/dev/null
  export TESOREL_PG="host=127.0.0.1 port=$porta user=tesorel dbname=postgres"
  export TESOREL_PG_OBRIGATORIO=1
  PG_PARAR=("${executa[@]}" "$bin/pg_ctl" -D "$pasta/dados" -m immediate stop)
}

inicia_servidores() {
  local pasta="$1"
  rm -rf "$pasta"
  mkdir -p "$pasta"
  export TESOREL_SERVIDORES="$pasta"
  inicia_postgres "$pasta"
  inicia_cups "$pasta" || [[ $(id -u) -ne 0 ]] # not root: the printing tests skip
}

para_servidores() {
  para_cups
  if [[ -n "${PG_PARAR:-}" ]]; then
    "${PG_PARAR[@]}" >/dev/null 2>&1 || true
  fi
}
