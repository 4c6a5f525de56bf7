# A private CUPS scheduler for the printing tests (sourced). It listens on 127.0.0.1 only, keeps its
# configuration, spool and logs in the folder it is given, and holds one raw queue whose device is a
# socket on 127.0.0.1 where the test itself listens, so that a test sees the exact bytes of a job.
#
#   inicia_cups PASTA   starts it and exports
#                         CUPS_SERVER                 127.0.0.1:PORT (libcups, lp and lpstat use it)
#                         TESOREL_CUPS_FILA           the raw queue's name
#                         TESOREL_CUPS_PORTA_ESCUTA   the port the test must listen on (127.0.0.1)
#                         TESOREL_CUPS_OBRIGATORIO=1  the printing tests fail instead of skipping
#   para_cups           stops it
#
# cupsd refuses to run as root and lpadmin needs an open policy, hence the two files written here.

# A TCP port free on 127.0.0.1 now.
porta_livre() {
  python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'
}

inicia_cups() {
  local pasta
  pasta=$(realpath -m "$1/cups")
  if [[ $(id -u) -ne 0 ]]; then
    echo "inicia_cups: a private cupsd needs root (it drops to the lp user); printing tests will skip" >&2
    return 1
  fi
  if [[ ! -x /usr/sbin/cupsd ]]; then
    echo "inicia_cups: cupsd is not installed (scripts/deps --test)" >&2
    return 1
  fi
  rm -rf "$pasta"
  mkdir -p "$pasta"/{spool,spool/tmp,cache,state,state/certs,log,ppd}
  local porta escuta
  porta=$(porta_livre)
  escuta=$(porta_livre)

  cat >"$pasta/cupsd.conf" <<EOF
Listen 127.0.0.1:$porta
ServerName 127.0.0.1
LogLevel warn
MaxLogSize 0
Browsing No
BrowseLocalProtocols none
WebInterface No
DefaultAuthType None
DefaultEncryption Never
JobRetryInterval 1
PreserveJobHistory Yes
<Location />
  Order allow,deny
  Allow all
</Location>
<Policy default>
  JobPrivateAccess all
  JobPrivateValues none
  SubscriptionPrivateAccess all
  SubscriptionPrivateValues none
  <Limit All>
    AuthType None
    Order allow,deny
    Allow all
  </Limit>
</Policy>
EOF
  cat >"$pasta/cups-files.conf" <<EOF
User lp
Group lp
SystemGroup root
ServerRoot $pasta
RequestRoot $pasta/spool
TempDir $pasta/spool/tmp
CacheDir $pasta/cache
StateDir $pasta/state
AccessLog $pasta/log/access_log
ErrorLog $pasta/log/error_log
PageLog $pasta/log/page_log
FileDevice No
EOF
  # The scheduler checks that its files are not writable by others and that lp reaches its folders.
  chmod 755 "$pasta"
  chmod 640 "$pasta/cupsd.conf" "$pasta/cups-files.conf"
  chown root:lp "$pasta/cupsd.conf" "$pasta/cups-files.conf"
  chown -R lp:lp "$pasta"/{spool,cache,state,log}
  chown root:lp "$pasta/ppd"
  chmod 775 "$pasta/ppd"
  local p="$pasta"
  while [[ "$p" != / ]]; do
    chmod o+x "$p" 2>/dev/null || true
    p=$(dirname "$p")
  done

  /usr/sbin/cupsd -f -c "$pasta/cupsd.conf" -s "$pasta/cups-files.conf" >"$pasta/log/cupsd.out" 2>&1 &
  CUPS_PID=$!
  export CUPS_SERVER="127.0.0.1:$porta"

  local i
  for ((i = 0; i < 100; i++)); do
    if lpstat -r 2>/dev/null | grep -q 'is running'; then
      break
    fi
    if ! kill -0 "$CUPS_PID" 2>/dev/null; then
      echo "inicia_cups: cupsd ended at start; see $pasta/log" >&2
      cat "$pasta/log/cupsd.out" "$pasta/log/error_log" 2>/dev/null >&2
      unset CUPS_SERVER CUPS_PID
      return 1
    fi
    sleep 0.1
  done
  if ! lpstat -r 2>/dev/null | grep -q 'is running'; then
    echo "inicia_cups: cupsd does not answer on $CUPS_SERVER" >&2
    para_cups
    return 1
  fi

  # "-m raw" is deprecated in CUPS 2.4 (it says so) but is still the way to a queue without filters.
  if ! lpadmin -p tesorel-raw -E -v "socket://127.0.0.1:$escuta" -m raw >"$pasta/log/lpadmin.out" 2>&1; then
    echo "inicia_cups: lpadmin failed:" >&2
    cat "$pasta/log/lpadmin.out" >&2
    para_cups
    return 1
  fi
  export TESOREL_CUPS_FILA=tesorel-raw
  export TESOREL_CUPS_PORTA_ESCUTA="$escuta"
  export TESOREL_CUPS_OBRIGATORIO=1
}

para_cups() {
  if [[ -n "${CUPS_PID:-}" ]]; then
    kill "$CUPS_PID" 2>/dev/null || true
    wait "$CUPS_PID" 2>/dev/null || true
    unset CUPS_PID
  fi
  unset CUPS_SERVER TESOREL_CUPS_FILA TESOREL_CUPS_PORTA_ESCUTA TESOREL_CUPS_OBRIGATORIO
}
