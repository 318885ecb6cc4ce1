# Reads a WAV file the way an independent player would and prints
# "channels width rate frames", then "left right" for each frame index given.
import struct
import sys
import wave

with wave.open(sys.argv[1], "rb") as w:
    print(w.getnchannels(), w.getsampwidth(), w.getframerate(), w.getnframes())
    for index in sys.argv[2:]:
        w.setpos(int(index))
        print(*struct.unpack("<hh", w.readframes(1)))
