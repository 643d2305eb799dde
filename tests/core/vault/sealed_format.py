#!/usr/bin/python3
"""Opens and makes sealed files with an independent AES-GCM implementation.

usage: sealed_format.py KEY_HEX open PATH    -> writes the content to stdout
       sealed_format.py KEY_HEX seal PATH TEXT -> stores TEXT sealed at PATH
"""
import os
import sys

from cryptography.hazmat.primitives.ciphers.aead import AESGCM

MAGIC = b"ORVENC1"


def main():
    key = bytes.fromhex(sys.argv[1])
    action, path = sys.argv[2], sys.argv[3]
    if action == "open":
        data = open(path, "rb").read()
        if data[:7] != MAGIC:
            sys.exit("no magic")
        nonce, sealed = data[7:19], data[19:]
        sys.stdout.buffer.write(AESGCM(key).decrypt(nonce, sealed, None))
    else:
        nonce = os.urandom(12)
        body = AESGCM(key).encrypt(nonce, sys.argv[4].encode(), None)
        open(path, "wb").write(MAGIC + nonce + body)


main()
