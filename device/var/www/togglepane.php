<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=320">
<style>
body { margin: 0; background: #1b2838; color: #fff; font: bold 15px Helvetica, Arial, sans-serif; }
a { color: #fff; text-decoration: none; display: block; height: 55px; line-height: 55px; text-align: center; }
</style></head><body><a href="/moreinfo/TogglepaneCL.php">Togglepane 2.1 &mdash; see what&rsquo;s new</a></body></html>
