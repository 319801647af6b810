#!/usr/bin/env python3
# Writes the saved inputs of the fuzz targets (corpus/<target>/), a few good
# and broken frames each, built here from the frame layouts of the link and
# not with the program's own encoders: CRC-16/UMTS, serial stuffing, IP
# frames, short frames and the cloud's AES layer (openssl does the AES).
# Each input starts with the control byte the targets read (FuzzInput.h).
#
#   tests/fuzz/make_corpus.py tests/fuzz/corpus
import os, subprocess, sys

def crc16(data):
    reg = 0
    for byte in data:
        reg ^= byte << 8
        for _ in range(8):
            reg = ((reg << 1) ^ 0x8005) & 0xFFFF if reg & 0x8000 else (reg << 1) & 0xFFFF
    return reg

assert crc16(b"123456789") == 0xFEE8
assert crc16(bytes([0x01, 0x10])) == 0x0660
assert crc16(bytes([0x01, 0x17])) == 0x8671
assert crc16(bytes([0x04, 0x12, 0x02, 0x00, 0x20])) == 0x690E

def with_crc(block):
    c = crc16(block)
    return block + bytes([c >> 8, c & 0xFF])

def serial(block):
    body = bytearray()
    for b in with_crc(block):
        if b in (0x02, 0x03, 0x10):
            body.append(0x10)
        body.append(b)
    return bytes([0x02]) + bytes(body) + bytes([0x03])

def check_byte(data):
    x = 0
    for b in data:
        x ^= b
    return (~x) & 0xFF

def ip(block):
    framed = bytes([len(block) + 3, 0xE7]) + with_crc(block)
    return framed + bytes([check_byte(framed)])

def short(cmd, payload):
    framed = bytes([1 + len(payload), cmd]) + payload
    return framed + bytes([check_byte(framed)])

# The worked examples of the frame layouts.
assert serial(bytes([0x01, 0x10])) == bytes.fromhex("02 01 10 10 06 60 03")
assert serial(bytes([0x04, 0x12, 0x02, 0x00, 0x20])) == bytes.fromhex("02 04 12 10 02 00 20 69 0E 03")
assert ip(bytes([0x01, 0x10])) == bytes.fromhex("05 E7 01 10 06 60 6A")
assert ip(bytes([0x01, 0x17])) == bytes.fromhex("05 E7 01 17 86 71 FC")
assert ip(bytes([0x04, 0x12, 0x02, 0x00, 0x20])) == bytes.fromhex("08 E7 04 12 02 00 20 69 0E 43")

KEY = b"Tp3#Wv8qLm2^Rx6k"

def aes(frame, header):
    padded = frame + bytes((-len(frame)) % 16)
    out = subprocess.run(["openssl", "enc", "-aes-128-ecb", "-nopad", "-K", KEY.hex()],
                         input=padded, capture_output=True, check=True).stdout
    return bytes([len(frame), header]) + out

# Control byte of FuzzInput: bit 7 cuts the stream into reads.
WHOLE, CHUNKED = 0x00, 0x80

status_answer = bytes([0x03, 0x97, 0x34, 0x30])             # status: model 52, firmware 3.0
read_answer = bytes([0x05, 0x92, 0x02, 0x03, 0x10, 0x55])    # data that needs stuffing
identify_ok = bytes([0x01, 0x50])                            # identification result 80

def spoil_last_crc(frame):
    f = bytearray(frame)
    f[-2] ^= 0x01
    return bytes(f)

corpus = {
    "fuzz_serial_decoder": {
        "refresh_frame": bytes([WHOLE]) + serial(bytes([0x01, 0x10])),
        "read_answer_stuffed": bytes([CHUNKED]) + serial(read_answer),
        # Control bit 0: an acknowledgement is expected first.
        "ack_then_status": bytes([WHOLE | 0x01]) + bytes([0x06]) + serial(status_answer),
        "nak": bytes([WHOLE | 0x01]) + bytes([0x15]),
        "flow_control_before_ack": bytes([WHOLE | 0x03]) + bytes([0x11, 0x06, 0x06]) + serial(identify_ok),
        "bad_crc": bytes([WHOLE]) + spoil_last_crc(serial(status_answer)),
        "no_end_byte": bytes([WHOLE]) + serial(status_answer)[:-1] + bytes([0x55]),
        "command_zero_frame": bytes([WHOLE]) + bytes([0x02, 0x05, 0x00, 0x41, 0x42, 0x43, 0x44, 0x03]),
        "double_escape": bytes([CHUNKED]) + bytes([0x02, 0x03, 0x92, 0x10, 0x10, 0x10, 0x03, 0x00, 0x00, 0x03]),
        "overlong_frame": bytes([CHUNKED]) + bytes([0x02, 0xFF, 0x92]) + bytes(range(256)) * 2 + bytes([0x03]),
    },
    "fuzz_ip_decoder": {
        "refresh_frame": bytes([WHOLE]) + ip(bytes([0x01, 0x10])),
        "status_answer": bytes([CHUNKED]) + ip(status_answer),
        "two_answers_one_read": bytes([WHOLE]) + ip(identify_ok) + ip(read_answer),
        "bad_crc": bytes([WHOLE]) + spoil_last_crc(ip(status_answer)[:-1]) + ip(status_answer)[-1:],
        "wrong_check_byte": bytes([WHOLE]) + ip(status_answer)[:-1] + bytes([ip(status_answer)[-1] ^ 0xFF]),
        "receiver_short_answer": bytes([WHOLE | 0x02]) + short(0xE2, bytes([0x01])),
        "cloud_refusal_byte": bytes([WHOLE | 0x01]) + bytes([0xFD]),
        "truncated": bytes([CHUNKED]) + ip(read_answer)[:5],
        "overlong_length": bytes([CHUNKED]) + bytes([0xFF, 0xE7]) + bytes(range(256)) + bytes(40),
    },
    "fuzz_cloud_decoder": {
        "encrypted_status_answer": bytes([WHOLE]) + aes(ip(status_answer), 0xA1),
        "encrypted_read_chunked": bytes([CHUNKED]) + aes(ip(read_answer), 0xA1),
        "plain_short_frame": bytes([WHOLE | 0x01]) + short(0xE5, bytes([0x01])),
        "encrypted_short_answer": bytes([WHOLE | 0x01]) + aes(short(0xE5, bytes([0x01])), 0xA0),
        "cloud_absent_byte": bytes([WHOLE | 0x01]) + bytes([0xFD]),
        "wrong_key_block": bytes([WHOLE]) + bytes([0x09, 0xA1]) + bytes(range(16)),
        "cipher_cut_short": bytes([WHOLE]) + aes(ip(status_answer), 0xA1)[:10],
        "length_beyond_block": bytes([WHOLE]) + bytes([0xF0]) + aes(ip(identify_ok), 0xA1)[1:],
    },
}

root = sys.argv[1]
for target, files in corpus.items():
    folder = os.path.join(root, target)
    os.makedirs(folder, exist_ok=True)
    for name, data in files.items():
        with open(os.path.join(folder, name), "wb") as f:
            f.write(data)
