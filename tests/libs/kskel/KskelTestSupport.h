// The small skeleton the runtime's tests pose, in JSON, read with the attachment loader that
// makes every attachment without pictures.
#ifndef KSKEL_TEST_SUPPORT_H
#define KSKEL_TEST_SUPPORT_H

#include "KskelTestLoader.h"

#include "spine/spine.h"

#include <memory>
#include <string>

// root (10, 20) -> arm (5, 0; rotated 90; length 10) -> hand (10, 0; scale x 2).
// "wave" (1 s): root moves by (20, -10); arm turns by 90 on a curve that runs linearly in
// time and eases in value; hand's scale x steps to 3 at 0.5; the "hit" event at 0.5.
inline const char* kKskelSkeletonJson = R"({
  "skeleton": {"hash": "test", "spine": "4.0.64", "width": 40, "height": 30},
  "bones": [
    {"name": "root", "x": 10, "y": 20},
    {"name": "arm", "parent": "root", "x": 5, "rotation": 90, "length": 10},
    {"name": "hand", "parent": "arm", "x": 10, "scaleX": 2}
  ],
  "slots": [
    {"name": "body", "bone": "root", "attachment": "body"},
    {"name": "handSlot", "bone": "hand", "attachment": "palm", "color": "ff800080", "blend": "additive"},
    {"name": "clip", "bone": "root", "attachment": "clipper"}
  ],
  "skins": [
    {"name": "default", "attachments": {
      "body": {"body": {"width": 20, "height": 10},
               "box": {"type": "boundingbox", "vertexCount": 3, "vertices": [0, 0, 4, 0, 0, 6]}},
      "handSlot": {"palm": {"type": "mesh", "uvs": [0, 0, 1, 0, 1, 1], "triangles": [0, 1, 2],
                            "vertices": [0, 0, 2, 0, 2, 2], "hull": 3, "width": 2, "height": 2}},
      "clip": {"clipper": {"type": "clipping", "end": "handSlot", "vertexCount": 4,
                           "vertices": [-50, -50, 50, -50, 50, 50, -50, 50]}}
    }},
    {"name": "red", "attachments": {"body": {"body": {"width": 30, "height": 10, "color": "ff0000ff"}}}}
  ],
  "events": {"hit": {"int": 7, "string": "bang"}},
  "animations": {
    "wave": {
      "bones": {
        "root": {"translate": [{"time": 0, "x": 0, "y": 0}, {"time": 1, "x": 20, "y": -10}]},
        "arm": {"rotate": [{"time": 0, "value": 0, "curve": [0.3333333, 90, 0.6666667, 90]}, {"time": 1, "value": 90}]},
        "hand": {"scale": [{"time": 0, "x": 1, "curve": "stepped"}, {"time": 0.5, "x": 3}]}
      },
      "slots": {"handSlot": {"rgba": [{"time": 0, "color": "ffffffff"}, {"time": 1, "color": "00000000"}]}},
      "deform": {"default": {"handSlot": {"palm": [{"time": 0}, {"time": 1, "offset": 2, "vertices": [4, 2]}]}}},
      "drawOrder": [{"time": 0.5, "offsets": [{"slot": "body", "offset": 1}]}],
      "events": [{"time": 0.5, "name": "hit"}]
    },
    "idle": {
      "bones": {"arm": {"rotate": [{"time": 0, "value": -90}, {"time": 2, "value": -90}]}}
    }
  }
})";

inline std::unique_ptr<spine::SkeletonData> kskelReadJson(const std::string& json, std::string* error = nullptr,
                                                          float scale = 1)
{
    BareAttachmentLoader loader;
    spine::SkeletonJson reader(&loader);
    reader.setScale(scale);
    std::unique_ptr<spine::SkeletonData> data(reader.readSkeletonData(json.data(), json.size()));
    if (error)
        *error = reader.getError().str();
    return data;
}

#endif
