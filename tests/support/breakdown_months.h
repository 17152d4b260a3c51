#pragma once

#include <QByteArray>

// Small months of the two breakdowns with the awkward cases their screens must meet.

// Weeks 5 and 7 for one type, 6 for another; a type listed twice and a week listed twice.
inline const QByteArray kMachineTypeMonth =
    R"({"year":2025,"month":2,"items":[{"item_name":"Milk","quantity":2500,"unit":"g",
  "visit_count":9,"status":"critical","machine_types":[
   {"machine_type":"Espresso Pro","quantity":1500,"unit":"g","visit_count":6,"weeks":[
     {"week":7,"quantity":800,"unit":"g","visit_count":3,"status":"critical",
      "stats":{"threshold_elevated":1200,"threshold_critical":0},
      "machines":[{"serial_number":"TS-1","quantity":500,"unit":"g","visit_count":2,"status":"critical"},
                  {"serial_number":"TS-2","quantity":300,"unit":"g","visit_count":1}]},
     {"week":5,"quantity":700,"unit":"g","visit_count":3,"status":"elevated","stats":{"threshold_elevated":0}}]},
   {"machine_type":"Capsule","quantity":1000,"unit":"g","visit_count":3,"weeks":[
     {"week":6,"quantity":400,"unit":"g","visit_count":0},
     {"week":6,"quantity":600,"unit":"g","visit_count":0}]},
   {"machine_type":"Capsule","quantity":1,"unit":"g","visit_count":0,"weeks":[]}]}]})";

// Weeks 10 to 13. Two operators named "Ana"; one without name or id; "Zoé" renamed "Zed" in a
// later week, with two records in W12; one named in small letters. Ana's W10 is in grams, the
// item in kilograms. The server's W12 total differs from its cells.
inline const QByteArray kOperatorMonth = R"({"year":2025,"month":3,"items":[
 {"item_name":"Sugar","quantity":10,"unit":"kg","visit_count":20,"status":"elevated","weeks":[
  {"week":10,"quantity":2,"unit":"kg","stats":{"threshold_elevated":0.5,"threshold_critical":0.9},"operators":[
    {"operator_id":"b2","operator_name":"Zoé","quantity":1,"unit":"kg","visit_count":2,"status":"elevated",
     "machines":[{"serial_number":"S-1","machine_type":"Espresso","client_name":"Café","location_name":"Hall",
                  "quantity":1,"unit":"kg","visit_count":2,"status":"critical"},
                 {"quantity":0,"unit":"kg","visit_count":0}]},
    {"operator_id":"a1","operator_name":"Ana","quantity":500,"unit":"g","visit_count":1,"status":"elevated"},
    {"operator_id":"","quantity":0.2,"unit":"kg","visit_count":1},
    {"operator_id":"a2","operator_name":"Ana","quantity":0.3,"unit":"kg","visit_count":1}]},
  {"week":11,"quantity":1,"unit":"kg","stats":{"threshold_elevated":0,"threshold_critical":1},"operators":[
    {"operator_id":"a1","operator_name":"Ana","quantity":0.3,"unit":"kg","visit_count":1,"status":"critical"}]},
  {"week":12,"quantity":5,"unit":"kg","operators":[
    {"operator_id":"b2","operator_name":"Zed","quantity":1.5,"unit":"kg","visit_count":3,"status":"critical"},
    {"operator_id":"b2","operator_name":"Zed","quantity":2,"unit":"kg","visit_count":4}]},
  {"week":13,"quantity":0.7,"unit":"kg","operators":[
    {"operator_id":"c3","operator_name":"bob","quantity":0.7,"unit":"kg","visit_count":1,"status":"high"}]}]},
 {"item_name":"Salt","quantity":0,"unit":"g","visit_count":0,"weeks":[{"week":10,"quantity":0,"operators":[]}]}]})";
