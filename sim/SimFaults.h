#pragma once

// Switches that make the simulated unit misbehave, each deterministic.
struct SimFaults
{
    // Takes bytes in (they show in the transcript) and does nothing else.
    bool silent = false;
    // Replies lose this many bytes at their end.
    int shortBy = 0;
    // Replies gain this many junk bytes at their end.
    int longBy = 0;
    // Replies start this many milliseconds late.
    int lateMs = 0;
    // Junk bytes in front of every reply.
    int junkBefore = 0;
    // The next this many transition commands are ignored.
    int refuseTransitions = 0;
    // Junk without pause, whatever the state.
    bool junkFlood = false;
    // The next this many replies start lateReplyMs late (after the first
    // seven switches, which tests set by position).
    int lateReplies = 0;
    int lateReplyMs = 0;
    // A unit slower than its line: it takes in at most intakeRate bytes a
    // second (0: as they come) through a buffer of intakeBuffer bytes, and
    // bytes that arrive while the buffer is full are lost.
    int intakeRate = 0;
    int intakeBuffer = 16;
    // Replies longer than pauseAfter bytes stop for pauseMs milliseconds
    // after that many bytes, as a USB adapter delivers in bursts (0: none).
    // Stray bytes count: with one in front, pauseAfter set to a reply's
    // length leaves a gap before its last byte.
    int pauseAfter = 0;
    int pauseMs = 0;
    // The next this many replies come with one stray byte in front.
    int strayByteReplies = 0;
    // The burstReply-th reply from now also stops for burstMs after its
    // burstAfter-th byte (stray bytes count), as a busy line may pause just
    // where the program's read reaches its count.
    int burstReply = 0;
    int burstAfter = 0;
    int burstMs = 0;

    // Tuning pages: the next this many page replies lose their last byte,
    // or gain one byte.
    int shortPageReplies = 0;
    int longPageReplies = 0;
    // Every reply to this page's read loses its last byte (0: none).
    int shortPage = 0;

    // Boot loader: the next this many page checksums come back wrong.
    int corruptChecksums = 0;
    // The next this many page selects are answered with a byte other than CR.
    int wrongSelectReplies = 0;
    // The next this many page writes are answered with a byte other than
    // CR and leave the page as it was.
    int wrongWriteReplies = 0;
    // The next this many writes of page unkeptPage are answered with CR
    // but leave the page as it was: a flash that did not take them.
    int unkeptWrites = 0;
    int unkeptPage = 0;
    // The next this many page writes are acknowledged lateWriteMs late, as
    // a busy unit or a USB adapter may hand the CR on.
    int lateWriteReplies = 0;
    int lateWriteMs = 0;
    // The erase is done but never confirmed.
    bool eraseNeverConfirms = false;
    // After this many more pages are written the unit falls silent (0: never).
    int silentAfterPages = 0;

    // AIM stream, packets counted from 1 since the stream (re)started:
    // every n-th carries a wrong checksum (0: none, 1: all).
    int aimBadChecksumEvery = 0;
    // Packet number aimCutPacket (0: none) loses aimCutBy bytes at its end;
    // with aimStopAfterCut the unit then falls silent.
    int aimCutPacket = 0;
    int aimCutBy = 0;
    bool aimStopAfterCut = false;
    // The stream stops for aimPauseMs after its aimPauseAfter-th byte since
    // it (re)started (0: never).
    int aimPauseAfter = 0;
    int aimPauseMs = 0;
};
