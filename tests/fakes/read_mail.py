#!/usr/bin/env python3
"""Reads a stored message with Python's email package and prints what tests check, one item per line:
"KIND<TAB>HEX" for from, to, cc, subject, date, body (the text part, decoded) and
"attachment<TAB>HEX-FILENAME<TAB>HEX-CONTENT-TYPE<TAB>HEX-CONTENT" for each attachment."""
import email
import email.policy
import sys


def hexed(value):
    if isinstance(value, str):
        value = value.encode("utf-8")
    return value.hex()


def main():
    with open(sys.argv[1], "rb") as source:
        message = email.message_from_binary_file(source, policy=email.policy.default)
    for kind in ("from", "to", "cc", "bcc", "subject", "date", "message-id"):
        if message[kind] is not None:
            print(kind + "\t" + hexed(str(message[kind])))
    text = message.get_body(preferencelist=("plain",))
    if text is not None:
        print("body\t" + hexed(text.get_content()))
    for part in message.iter_attachments():
        print("attachment\t%s\t%s\t%s" % (hexed(part.get_filename() or ""), hexed(part.get_content_type()),
                                          hexed(part.get_payload(decode=True) or b"")))
    return 0


if __name__ == "__main__":
    sys.exit(main())
