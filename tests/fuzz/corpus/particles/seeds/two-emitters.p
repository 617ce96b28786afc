sparks
- Delay -
active: false
- Duration -
lowMin: 0.000000
lowMax: 0.000000
- Count -
min: 0
max: 20
- Emission -
lowMin: 0.000000
lowMax: 0.000000
highMin: 0.000000
highMax: 0.000000
relative: false
scalingCount: 1
scaling0: 1.000000
timelineCount: 1
timeline0: 0.000000
- Life -
lowMin: 0.000000
lowMax: 0.000000
highMin: 0.000000
highMax: 0.000000
relative: false
scalingCount: 1
scaling0: 1.000000
timelineCount: 1
timeline0: 0.000000
- Life offset -
active: false
- X Offset -
active: false
- Y Offset -
active: false
- Spawn Shape -
shape: point
- Spawn Width -
lowMin: 0.000000
lowMax: 0.000000
highMin: 0.000000
highMax: 0.000000
relative: false
scalingCount: 1
scaling0: 1.000000
timelineCount: 1
timeline0: 0.000000
- Spawn Height -
lowMin: 0.000000
lowMax: 0.000000
highMin: 0.000000
highMax: 0.000000
relative: false
scalingCount: 1
scaling0: 1.000000
timelineCount: 1
timeline0: 0.000000
- Scale -
lowMin: 0.000000
lowMax: 0.000000
highMin: 0.000000
highMax: 0.000000
relative: false
scalingCount: 1
scaling0: 1.000000
timelineCount: 1
timeline0: 0.000000
- Velocity -
active: false
- Angle -
active: false
- Rotation -
active: false
- Wind -
active: false
- Gravity -
active: false
- Tint -
colorsCount: 3
colors0: 1.000000
colors1: 1.000000
colors2: 1.000000
timelineCount: 1
timeline0: 0.000000
- Transparency -
lowMin: 0.000000
lowMax: 0.000000
highMin: 0.000000
highMax: 0.000000
relative: false
scalingCount: 1
scaling0: 1.000000
timelineCount: 1
timeline0: 0.000000
- Options -
attached: false
continuous: false
aligned: false
additive: true
behind: false
- Image Path -
spark.png


smoke
- Delay -
active: false
- Duration -
lowMin: 0.000000
lowMax: 0.000000
- Count -
min: 0
max: 20
- Emission -
lowMin: 0.000000
lowMax: 0.000000
highMin: 0.000000
highMax: 0.000000
relative: false
scalingCount: 1
scaling0: 1.000000
timelineCount: 1
timeline0: 0.000000
- Life -
lowMin: 0.000000
lowMax: 0.000000
highMin: 0.000000
highMax: 0.000000
relative: false
scalingCount: 1
scaling0: 1.000000
timelineCount: 1
timeline0: 0.000000
- Life offset -
active: false
- X Offset -
active: false
- Y Offset -
active: false
- Spawn Shape -
shape: point
- Spawn Width -
lowMin: 0.000000
lowMax: 0.000000
highMin: 0.000000
highMax: 0.000000
relative: false
scalingCount: 1
scaling0: 1.000000
timelineCount: 1
timeline0: 0.000000
- Spawn Height -
lowMin: 0.000000
lowMax: 0.000000
highMin: 0.000000
highMax: 0.000000
relative: false
scalingCount: 1
scaling0: 1.000000
timelineCount: 1
timeline0: 0.000000
- Scale -
lowMin: 0.000000
lowMax: 0.000000
highMin: 0.000000
highMax: 0.000000
relative: false
scalingCount: 1
scaling0: 1.000000
timelineCount: 1
timeline0: 0.000000
- Velocity -
active: false
- Angle -
active: false
- Rotation -
active: false
- Wind -
active: false
- Gravity -
active: false
- Tint -
colorsCount: 3
colors0: 1.000000
colors1: 1.000000
colors2: 1.000000
timelineCount: 1
timeline0: 0.000000
- Transparency -
lowMin: 0.000000
lowMax: 0.000000
highMin: 0.000000
highMax: 0.000000
relative: false
scalingCount: 1
scaling0: 1.000000
timelineCount: 1
timeline0: 0.000000
- Options -
attached: false
continuous: true
aligned: false
additive: true
behind: false
- Image Path -
spark.png
