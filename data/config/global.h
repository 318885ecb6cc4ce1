/*
 * Configuration block of the N3 engine-control unit.
 *
 * One member per configuration byte, in the order of the bytes in the
 * block: member position i is byte i of the block (page 5 of the tuning
 * description). Only plain uint8_t members and one-dimensional uint8_t
 * arrays belong here; the configuration upload numbers every byte by its
 * position in this structure.
 */
#ifndef N3_GLOBAL_H
#define N3_GLOBAL_H

#include <stdint.h>

struct config_t {
    uint8_t nCylinders;     // number of cylinders
    uint8_t engineFlags;    // bit 0 two-stroke, bit 1 throttle-body injection, bit 2 odd fire, bits 4-5 MAP range
    uint8_t reqFuel;        // required fuel, 0.1 ms
    uint8_t injOpen;        // injector opening time, 0.1 ms
    uint8_t battFac;        // battery voltage correction, ms/V / 60
    uint8_t divider;        // squirts per cycle divider
    uint8_t rpmLimit;       // rev limit, 100 rpm
    uint8_t idleRpm;        // idle speed, 10 rpm
    uint8_t crankRpm;       // cranking threshold, 10 rpm
    uint8_t fastIdleTemp;   // fast idle below, degC + 40
    uint8_t tpsMin;         // throttle closed, ADC counts
    uint8_t tpsMax;         // throttle wide open, ADC counts
    uint8_t egoFlags;       // bits 0-1 sensor type, bit 2 closed loop enabled
    uint8_t egoDelta;       // closed loop step, %
    uint8_t egoLimit;       // closed loop authority, %
    uint8_t egoRpm;         // closed loop above, 100 rpm
    uint8_t egoTemp;        // closed loop above, degC + 40
    uint8_t afrTarget;      // target lambda, 0.01
    uint8_t ase[4];         // after-start enrichment, %
    uint8_t wue[8];         // warm-up enrichment, %
    uint8_t accelThresh;    // acceleration enrichment threshold, %/s throttle
    uint8_t accelAmount;    // acceleration enrichment pulse, 0.1 ms
    uint8_t accelDecay;     // acceleration enrichment decay, %
    uint8_t sparkFlags;     // bit 0 inverted output, bit 1 rising trigger edge, bits 2-3 dwell mode
    uint8_t trigAngle;      // trigger angle, deg BTDC
    uint8_t fixedAngle;     // fixed timing, deg
    uint8_t dwellRun;       // running dwell, 0.1 ms
    uint8_t dwellCrank;     // cranking dwell, 0.1 ms
    uint8_t softLimit;      // soft rev limit, 100 rpm
    uint8_t fanOn;          // fan on above, degC + 40
    uint8_t fanOff;         // fan off below, degC + 40
    uint8_t boostTarget;    // boost target, 2 kPa
};

extern struct config_t config;

#endif
