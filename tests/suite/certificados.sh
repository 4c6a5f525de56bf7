#!/usr/bin/env bash
# Test certificates for the tax-authority stand-in: certificados.sh FOLDER PASSWORD
set -euo pipefail
cd "$1"
senha="$2"
dias=2
subj() { echo "/C=BR/O=Tesorel Teste/CN=$1"; }

openssl req -x509 -newkey rsa:2048 -nodes -keyout ca.key -out ca.pem -days $dias -subj "$(subj 'AC Teste')" 2>/dev/null
openssl req -x509 -newkey rsa:2048 -nodes -keyout outraca.key -out outraca.pem -days $dias -subj "$(subj 'AC Estranha')" 2>/dev/null

printf 'subjectAltName=IP:127.0.0.1\nextendedKeyUsage=serverAuth\n' > servidor.ext
openssl req -newkey rsa:2048 -nodes -keyout servidor.key -out servidor.csr -subj "$(subj 127.0.0.1)" 2>/dev/null
openssl x509 -req -in servidor.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days $dias -extfile servidor.ext -out servidor.pem 2>/dev/null

printf 'extendedKeyUsage=clientAuth\n' > cliente.ext
openssl req -newkey rsa:2048 -nodes -keyout cliente.key -out cliente.csr -subj "$(subj 'LOJA TESTE:12345678000195')" 2>/dev/null
openssl x509 -req -in cliente.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days $dias -extfile cliente.ext -out cliente.pem 2>/dev/null
openssl pkcs12 -export -inkey cliente.key -in cliente.pem -out cliente.p12 -passout "pass:$senha"

openssl req -newkey rsa:2048 -nodes -keyout estranho.key -out estranho.csr -subj "$(subj 'ESTRANHO')" 2>/dev/null
openssl x509 -req -in estranho.csr -CA outraca.pem -CAkey outraca.key -CAcreateserial -days $dias -extfile cliente.ext -out estranho.pem 2>/dev/null
openssl pkcs12 -export -inkey estranho.key -in estranho.pem -out estranho.p12 -passout "pass:$senha"

openssl x509 -in cliente.pem -noout -serial | cut -d= -f2 > cliente.serie
