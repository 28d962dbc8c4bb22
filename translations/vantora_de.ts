<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="de_DE" sourcelanguage="en_US">
<context>
    <name>AboutDialog</name>
    <message>
        <source>About Vantora</source>
        <translation>Über Vantora</translation>
    </message>
    <message>
        <source>Vantora banner</source>
        <translation>Vantora-Banner</translation>
    </message>
    <message>
        <source>E-Mail:</source>
        <translation>E-Mail:</translation>
    </message>
    <message>
        <source>Support e-mail address</source>
        <translation>E-Mail-Adresse für Hilfe</translation>
    </message>
    <message>
        <source>Web Site:</source>
        <translation>Website:</translation>
    </message>
    <message>
        <source>Web site</source>
        <translation>Website</translation>
    </message>
    <message>
        <source>&amp;Close</source>
        <translation>&amp;Schließen</translation>
    </message>
    <message>
        <source>Close</source>
        <translation>Schließen</translation>
    </message>
</context>
<context>
    <name>CloserLookView</name>
    <message>
        <source>Closer look</source>
        <translation>Nähere Ansicht</translation>
    </message>
    <message>
        <source>%1 % of the picture&apos;s own size</source>
        <translation>%1 % der eigenen Größe des Bildes</translation>
    </message>
</context>
<context>
    <name>CommandLine</name>
    <message>
        <source>Usage: vantora [OPTION] [FOLDER | PICTURE]
Looks through folders of pictures and plays them as a full-screen slide show.

  FOLDER       open this folder
  PICTURE      open the picture&apos;s folder with the picture selected
  -h, --help   show this help and end
  --version    show the version and end

Without a folder or picture Vantora opens the folder it showed last.
</source>
        <translation>Aufruf: vantora [OPTION] [ORDNER | BILD]
Durchsucht Ordner voller Bilder und spielt sie als Diaschau im Vollbild ab.

  ORDNER       diesen Ordner öffnen
  BILD         den Ordner des Bildes öffnen und das Bild auswählen
  -h, --help   diese Hilfe zeigen und beenden
  --version    die Version zeigen und beenden

Ohne Ordner oder Bild öffnet Vantora den zuletzt gezeigten Ordner.
</translation>
    </message>
    <message>
        <source>vantora: unknown option: %1
</source>
        <translation>vantora: unbekannte Option: %1
</translation>
    </message>
</context>
<context>
    <name>Effects</name>
    <message>
        <source>Roll 1 - right to left</source>
        <translation>Rollen 1 – von rechts nach links</translation>
    </message>
    <message>
        <source>Roll 1 - left to right</source>
        <translation>Rollen 1 – von links nach rechts</translation>
    </message>
    <message>
        <source>Roll 2 - right to left</source>
        <translation>Rollen 2 – von rechts nach links</translation>
    </message>
    <message>
        <source>Roll 2 - left to right</source>
        <translation>Rollen 2 – von links nach rechts</translation>
    </message>
    <message>
        <source>Roll 3 - left to right</source>
        <translation>Rollen 3 – von links nach rechts</translation>
    </message>
    <message>
        <source>Roll 3 - right to left</source>
        <translation>Rollen 3 – von rechts nach links</translation>
    </message>
    <message>
        <source>Shrink - right to left</source>
        <translation>Schrumpfen – von rechts nach links</translation>
    </message>
    <message>
        <source>Shrink - left to right</source>
        <translation>Schrumpfen – von links nach rechts</translation>
    </message>
    <message>
        <source>Shrink - left and right to center</source>
        <translation>Schrumpfen – von links und rechts zur Mitte</translation>
    </message>
    <message>
        <source>Widen - center to left and right</source>
        <translation>Weiten – von der Mitte nach links und rechts</translation>
    </message>
    <message>
        <source>Door 1</source>
        <translation>Tür 1</translation>
    </message>
    <message>
        <source>Door 2</source>
        <translation>Tür 2</translation>
    </message>
    <message>
        <source>Door 3</source>
        <translation>Tür 3</translation>
    </message>
    <message>
        <source>Unroll - left to right</source>
        <translation>Abrollen – von links nach rechts</translation>
    </message>
    <message>
        <source>Unroll - right to left</source>
        <translation>Abrollen – von rechts nach links</translation>
    </message>
    <message>
        <source>Drip - left to right</source>
        <translation>Tropfen – von links nach rechts</translation>
    </message>
    <message>
        <source>Drip - right to left</source>
        <translation>Tropfen – von rechts nach links</translation>
    </message>
    <message>
        <source>Widen - bottom to top</source>
        <translation>Weiten – von unten nach oben</translation>
    </message>
    <message>
        <source>Widen - top to bottom</source>
        <translation>Weiten – von oben nach unten</translation>
    </message>
    <message>
        <source>Roll 2 - bottom to top</source>
        <translation>Rollen 2 – von unten nach oben</translation>
    </message>
    <message>
        <source>Roll 2 - top to bottom</source>
        <translation>Rollen 2 – von oben nach unten</translation>
    </message>
    <message>
        <source>Roll 3 - top to bottom</source>
        <translation>Rollen 3 – von oben nach unten</translation>
    </message>
    <message>
        <source>Roll 3 - bottom to top</source>
        <translation>Rollen 3 – von unten nach oben</translation>
    </message>
    <message>
        <source>Shrink - bottom to top</source>
        <translation>Schrumpfen – von unten nach oben</translation>
    </message>
    <message>
        <source>Shrink - top to bottom</source>
        <translation>Schrumpfen – von oben nach unten</translation>
    </message>
    <message>
        <source>Shrink - top and bottom to center</source>
        <translation>Schrumpfen – von oben und unten zur Mitte</translation>
    </message>
    <message>
        <source>Widen - center to top and bottom</source>
        <translation>Weiten – von der Mitte nach oben und unten</translation>
    </message>
    <message>
        <source>Door 4</source>
        <translation>Tür 4</translation>
    </message>
    <message>
        <source>Door 5</source>
        <translation>Tür 5</translation>
    </message>
    <message>
        <source>Door 6</source>
        <translation>Tür 6</translation>
    </message>
    <message>
        <source>Unroll - top to bottom</source>
        <translation>Abrollen – von oben nach unten</translation>
    </message>
    <message>
        <source>Unroll - bottom to top</source>
        <translation>Abrollen – von unten nach oben</translation>
    </message>
    <message>
        <source>Drip - top to bottom</source>
        <translation>Tropfen – von oben nach unten</translation>
    </message>
    <message>
        <source>Drip - bottom to top</source>
        <translation>Tropfen – von unten nach oben</translation>
    </message>
    <message>
        <source>Enlarge - bottom right to top left</source>
        <translation>Vergrößern – von rechts unten nach links oben</translation>
    </message>
    <message>
        <source>Enlarge - top right to bottom left</source>
        <translation>Vergrößern – von rechts oben nach links unten</translation>
    </message>
    <message>
        <source>Enlarge - top left to bottom right</source>
        <translation>Vergrößern – von links oben nach rechts unten</translation>
    </message>
    <message>
        <source>Enlarge - bottom left to top right</source>
        <translation>Vergrößern – von links unten nach rechts oben</translation>
    </message>
    <message>
        <source>Roll 4 - bottom right to top left</source>
        <translation>Rollen 4 – von rechts unten nach links oben</translation>
    </message>
    <message>
        <source>Roll 4 - top right to bottom left</source>
        <translation>Rollen 4 – von rechts oben nach links unten</translation>
    </message>
    <message>
        <source>Roll 4 - top left to bottom right</source>
        <translation>Rollen 4 – von links oben nach rechts unten</translation>
    </message>
    <message>
        <source>Roll 4 - bottom left to top right</source>
        <translation>Rollen 4 – von links unten nach rechts oben</translation>
    </message>
    <message>
        <source>Roll 5 - top left to bottom right</source>
        <translation>Rollen 5 – von links oben nach rechts unten</translation>
    </message>
    <message>
        <source>Roll 5 - bottom left to top right</source>
        <translation>Rollen 5 – von links unten nach rechts oben</translation>
    </message>
    <message>
        <source>Roll 5 - bottom right to top left</source>
        <translation>Rollen 5 – von rechts unten nach links oben</translation>
    </message>
    <message>
        <source>Roll 5 - top right to bottom left</source>
        <translation>Rollen 5 – von rechts oben nach links unten</translation>
    </message>
    <message>
        <source>Shrink - to top left corner</source>
        <translation>Schrumpfen – zur linken oberen Ecke</translation>
    </message>
    <message>
        <source>Shrink - to bottom left corner</source>
        <translation>Schrumpfen – zur linken unteren Ecke</translation>
    </message>
    <message>
        <source>Shrink - to bottom right corner</source>
        <translation>Schrumpfen – zur rechten unteren Ecke</translation>
    </message>
    <message>
        <source>Shrink - to top right corner</source>
        <translation>Schrumpfen – zur rechten oberen Ecke</translation>
    </message>
    <message>
        <source>Shrink - to center</source>
        <translation>Schrumpfen – zur Mitte</translation>
    </message>
    <message>
        <source>Enlarge - from center</source>
        <translation>Vergrößern – aus der Mitte</translation>
    </message>
    <message>
        <source>Wipe out</source>
        <translation>Auswischen</translation>
    </message>
    <message>
        <source>Wipe in</source>
        <translation>Einwischen</translation>
    </message>
    <message>
        <source>Corner to center 1</source>
        <translation>Ecke zur Mitte 1</translation>
    </message>
    <message>
        <source>Corner to center 2</source>
        <translation>Ecke zur Mitte 2</translation>
    </message>
    <message>
        <source>Corner to center 3</source>
        <translation>Ecke zur Mitte 3</translation>
    </message>
    <message>
        <source>Circle - left to right</source>
        <translation>Kreis – von links nach rechts</translation>
    </message>
    <message>
        <source>Circle - right to left</source>
        <translation>Kreis – von rechts nach links</translation>
    </message>
    <message>
        <source>Interlaced - right to left</source>
        <translation>Zeilensprung – von rechts nach links</translation>
    </message>
    <message>
        <source>Interlaced - left to right</source>
        <translation>Zeilensprung – von links nach rechts</translation>
    </message>
    <message>
        <source>Interlaced - left to right and right to left</source>
        <translation>Zeilensprung – von links nach rechts und von rechts nach links</translation>
    </message>
    <message>
        <source>Interlaced - right to left and left to right</source>
        <translation>Zeilensprung – von rechts nach links und von links nach rechts</translation>
    </message>
    <message>
        <source>Interlaced - left and right to center</source>
        <translation>Zeilensprung – von links und rechts zur Mitte</translation>
    </message>
    <message>
        <source>Waterfall - right to left</source>
        <translation>Wasserfall – von rechts nach links</translation>
    </message>
    <message>
        <source>Waterfall - left to right</source>
        <translation>Wasserfall – von links nach rechts</translation>
    </message>
    <message>
        <source>Waterfall - center to left and right</source>
        <translation>Wasserfall – von der Mitte nach links und rechts</translation>
    </message>
    <message>
        <source>Waterfall - left and right to center</source>
        <translation>Wasserfall – von links und rechts zur Mitte</translation>
    </message>
    <message>
        <source>Circle - top to bottom</source>
        <translation>Kreis – von oben nach unten</translation>
    </message>
    <message>
        <source>Circle - bottom to top</source>
        <translation>Kreis – von unten nach oben</translation>
    </message>
    <message>
        <source>Interlaced - bottom to top</source>
        <translation>Zeilensprung – von unten nach oben</translation>
    </message>
    <message>
        <source>Interlaced - top to bottom</source>
        <translation>Zeilensprung – von oben nach unten</translation>
    </message>
    <message>
        <source>Interlaced - top to bottom and bottom to top</source>
        <translation>Zeilensprung – von oben nach unten und von unten nach oben</translation>
    </message>
    <message>
        <source>Interlaced - bottom to top and top to bottom</source>
        <translation>Zeilensprung – von unten nach oben und von oben nach unten</translation>
    </message>
    <message>
        <source>Interlaced - bottom and top to center</source>
        <translation>Zeilensprung – von unten und oben zur Mitte</translation>
    </message>
    <message>
        <source>Waterfall - bottom to top</source>
        <translation>Wasserfall – von unten nach oben</translation>
    </message>
    <message>
        <source>Waterfall - top to bottom</source>
        <translation>Wasserfall – von oben nach unten</translation>
    </message>
    <message>
        <source>Waterfall - center to top and bottom</source>
        <translation>Wasserfall – von der Mitte nach oben und unten</translation>
    </message>
    <message>
        <source>Waterfall - top and bottom to center</source>
        <translation>Wasserfall – von oben und unten zur Mitte</translation>
    </message>
    <message>
        <source>Circle - from top left corner</source>
        <translation>Kreis – aus der linken oberen Ecke</translation>
    </message>
    <message>
        <source>Circle - from top right corner</source>
        <translation>Kreis – aus der rechten oberen Ecke</translation>
    </message>
    <message>
        <source>Circle - from bottom left corner</source>
        <translation>Kreis – aus der linken unteren Ecke</translation>
    </message>
    <message>
        <source>Circle - from bottom right corner</source>
        <translation>Kreis – aus der rechten unteren Ecke</translation>
    </message>
    <message>
        <source>Circle - center out</source>
        <translation>Kreis – von der Mitte nach außen</translation>
    </message>
    <message>
        <source>Circle - center in</source>
        <translation>Kreis – von außen zur Mitte</translation>
    </message>
    <message>
        <source>Interlaced 1 - to top left corner</source>
        <translation>Zeilensprung 1 – zur linken oberen Ecke</translation>
    </message>
    <message>
        <source>Interlaced 1 - to bottom left corner</source>
        <translation>Zeilensprung 1 – zur linken unteren Ecke</translation>
    </message>
    <message>
        <source>Interlaced 1 - to top right corner</source>
        <translation>Zeilensprung 1 – zur rechten oberen Ecke</translation>
    </message>
    <message>
        <source>Interlaced 1 - to bottom right corner</source>
        <translation>Zeilensprung 1 – zur rechten unteren Ecke</translation>
    </message>
    <message>
        <source>Interlaced 2 - to top left corner</source>
        <translation>Zeilensprung 2 – zur linken oberen Ecke</translation>
    </message>
    <message>
        <source>Interlaced 2 - to bottom left corner</source>
        <translation>Zeilensprung 2 – zur linken unteren Ecke</translation>
    </message>
    <message>
        <source>Interlaced 2 - to top right corner</source>
        <translation>Zeilensprung 2 – zur rechten oberen Ecke</translation>
    </message>
    <message>
        <source>Interlaced 2 - to bottom right corner</source>
        <translation>Zeilensprung 2 – zur rechten unteren Ecke</translation>
    </message>
    <message>
        <source>Interlaced 2 - right to left</source>
        <translation>Zeilensprung 2 – von rechts nach links</translation>
    </message>
    <message>
        <source>Interlaced 2 - left to right</source>
        <translation>Zeilensprung 2 – von links nach rechts</translation>
    </message>
    <message>
        <source>Interlaced 2 - bottom to top</source>
        <translation>Zeilensprung 2 – von unten nach oben</translation>
    </message>
    <message>
        <source>Interlaced 2 - top to bottom</source>
        <translation>Zeilensprung 2 – von oben nach unten</translation>
    </message>
    <message>
        <source>Interlaced 2 - corner to center</source>
        <translation>Zeilensprung 2 – von den Ecken zur Mitte</translation>
    </message>
    <message>
        <source>Interlaced 3</source>
        <translation>Zeilensprung 3</translation>
    </message>
    <message>
        <source>Waterfall - to top left corner</source>
        <translation>Wasserfall – zur linken oberen Ecke</translation>
    </message>
    <message>
        <source>Waterfall - to bottom left corner</source>
        <translation>Wasserfall – zur linken unteren Ecke</translation>
    </message>
    <message>
        <source>Waterfall - to top right corner</source>
        <translation>Wasserfall – zur rechten oberen Ecke</translation>
    </message>
    <message>
        <source>Waterfall - to bottom right corner</source>
        <translation>Wasserfall – zur rechten unteren Ecke</translation>
    </message>
    <message>
        <source>Waterfall 2 - right to left</source>
        <translation>Wasserfall 2 – von rechts nach links</translation>
    </message>
    <message>
        <source>Waterfall 2 - left to right</source>
        <translation>Wasserfall 2 – von links nach rechts</translation>
    </message>
    <message>
        <source>Waterfall 2 - bottom to top</source>
        <translation>Wasserfall 2 – von unten nach oben</translation>
    </message>
    <message>
        <source>Waterfall 2 - top to bottom</source>
        <translation>Wasserfall 2 – von oben nach unten</translation>
    </message>
    <message>
        <source>Waterfall 2 - center out</source>
        <translation>Wasserfall 2 – von der Mitte nach außen</translation>
    </message>
    <message>
        <source>Waterfall 2 - center in</source>
        <translation>Wasserfall 2 – von außen zur Mitte</translation>
    </message>
    <message>
        <source>Diagonal - to bottom right corner</source>
        <translation>Diagonale – zur rechten unteren Ecke</translation>
    </message>
    <message>
        <source>Diagonal - to bottom left corner</source>
        <translation>Diagonale – zur linken unteren Ecke</translation>
    </message>
    <message>
        <source>Diagonal - to top right corner</source>
        <translation>Diagonale – zur rechten oberen Ecke</translation>
    </message>
    <message>
        <source>Diagonal - to top left corner</source>
        <translation>Diagonale – zur linken oberen Ecke</translation>
    </message>
    <message>
        <source>Diagonal in 1</source>
        <translation>Diagonal hinein 1</translation>
    </message>
    <message>
        <source>Diagonal in 2</source>
        <translation>Diagonal hinein 2</translation>
    </message>
    <message>
        <source>Fan</source>
        <translation>Fächer</translation>
    </message>
    <message>
        <source>Triangle</source>
        <translation>Dreieck</translation>
    </message>
    <message>
        <source>Alpha blend</source>
        <translation>Überblenden</translation>
    </message>
    <message>
        <source>Rotate 1</source>
        <translation>Drehen 1</translation>
    </message>
    <message>
        <source>Rotate 2</source>
        <translation>Drehen 2</translation>
    </message>
    <message>
        <source>Rotate 3</source>
        <translation>Drehen 3</translation>
    </message>
    <message>
        <source>Rotate 4</source>
        <translation>Drehen 4</translation>
    </message>
    <message>
        <source>Wipe left</source>
        <translation>Wischen nach links</translation>
    </message>
    <message>
        <source>Wipe right</source>
        <translation>Wischen nach rechts</translation>
    </message>
    <message>
        <source>Wipe top</source>
        <translation>Wischen nach oben</translation>
    </message>
    <message>
        <source>Wipe bottom</source>
        <translation>Wischen nach unten</translation>
    </message>
    <message>
        <source>Mosaic</source>
        <translation>Mosaik</translation>
    </message>
</context>
<context>
    <name>EffectsDialog</name>
    <message>
        <source>Transition Effects</source>
        <translation>Übergangseffekte</translation>
    </message>
    <message>
        <source>Transition effects</source>
        <translation>Übergangseffekte</translation>
    </message>
    <message>
        <source>Preview of the transition</source>
        <translation>Vorschau des Übergangs</translation>
    </message>
    <message>
        <source>&amp;Test Transition</source>
        <translation>Übergang &amp;testen</translation>
    </message>
    <message>
        <source>Test Transition</source>
        <translation>Übergang testen</translation>
    </message>
    <message>
        <source>Check the checkboxes for the transition effects that you want to use in the slide show.</source>
        <translation>Kreuzen Sie die Übergangseffekte an, die die Diaschau verwenden soll.</translation>
    </message>
    <message>
        <source>You can click the &quot;Test Transition&quot; button or press the &quot;Enter&quot; key to view the sample of selected transition.</source>
        <translation>Klicken Sie auf „Übergang testen“ oder drücken Sie die Eingabetaste, um den gewählten Übergang vorzuführen.</translation>
    </message>
    <message>
        <source>&amp;All</source>
        <translation>&amp;Alle</translation>
    </message>
    <message>
        <source>Check all</source>
        <translation>Alle ankreuzen</translation>
    </message>
    <message>
        <source>&amp;None</source>
        <translation>&amp;Keine</translation>
    </message>
    <message>
        <source>Check none</source>
        <translation>Keine ankreuzen</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Abbre&amp;chen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Wrong</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Can not find file - %1<byte value="xd"/>
Please reinstall this software</source>
        <translation>Datei nicht gefunden - %1<byte value="xd"/>
Bitte installieren Sie dieses Programm neu</translation>
    </message>
    <message>
        <source>Please select at least one transition effect</source>
        <translation>Bitte wählen Sie mindestens einen Übergangseffekt aus</translation>
    </message>
</context>
<context>
    <name>FolderTree</name>
    <message>
        <source>Folder tree</source>
        <translation>Ordnerbaum</translation>
    </message>
</context>
<context>
    <name>HelpWindow</name>
    <message>
        <source>Vantora Help</source>
        <translation>Vantora-Hilfe</translation>
    </message>
    <message>
        <source>Help text</source>
        <translation>Hilfetext</translation>
    </message>
    <message>
        <source>&lt;h2&gt;Not found&lt;/h2&gt;&lt;p&gt;The help file &lt;code&gt;%1&lt;/code&gt; could not be found.&lt;/p&gt;&lt;p&gt;Installing Vantora again puts it back.&lt;/p&gt;</source>
        <translation>&lt;h2&gt;Nicht gefunden&lt;/h2&gt;&lt;p&gt;Die Hilfedatei &lt;code&gt;%1&lt;/code&gt; wurde nicht gefunden.&lt;/p&gt;&lt;p&gt;Eine Neuinstallation von Vantora stellt sie wieder her.&lt;/p&gt;</translation>
    </message>
</context>
<context>
    <name>ListColumns</name>
    <message>
        <source>Name</source>
        <translation>Name</translation>
    </message>
    <message>
        <source>Size(Bytes)</source>
        <translation>Größe (Bytes)</translation>
    </message>
    <message>
        <source>Modified</source>
        <translation>Geändert</translation>
    </message>
    <message>
        <source>Taken</source>
        <translation>Aufgenommen</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <source>&amp;Start slide show</source>
        <translation>Diaschau &amp;starten</translation>
    </message>
    <message>
        <source>E&amp;xit</source>
        <translation>&amp;Beenden</translation>
    </message>
    <message>
        <source>&amp;Transition effects</source>
        <translation>&amp;Übergangseffekte</translation>
    </message>
    <message>
        <source>&amp;Options</source>
        <translation>&amp;Optionen</translation>
    </message>
    <message>
        <source>&amp;Contents</source>
        <translation>&amp;Inhalt</translation>
    </message>
    <message>
        <source>&amp;About</source>
        <translation>Ü&amp;ber</translation>
    </message>
    <message>
        <source>&amp;Refresh</source>
        <translation>&amp;Aktualisieren</translation>
    </message>
    <message>
        <source>&amp;Main</source>
        <translation>&amp;Datei</translation>
    </message>
    <message>
        <source>&amp;Help</source>
        <translation>&amp;Hilfe</translation>
    </message>
    <message>
        <source>Folder totals</source>
        <translation>Summe des Ordners</translation>
    </message>
    <message>
        <source>Picture name</source>
        <translation>Bildname</translation>
    </message>
    <message>
        <source>Picture details</source>
        <translation>Bilddetails</translation>
    </message>
    <message>
        <source>Wrong</source>
        <translation>Fehler</translation>
    </message>
    <message>
        <source>Can not find any picture file.</source>
        <translation>Keine Bilddatei gefunden.</translation>
    </message>
    <message>
        <source>Can not find any jpg file.</source>
        <translation>Keine JPG-Datei gefunden.</translation>
    </message>
    <message>
        <source>Cannot open &quot;%1&quot;: there is no such file or folder.</source>
        <translation>„%1“ kann nicht geöffnet werden: Diese Datei oder dieser Ordner existiert nicht.</translation>
    </message>
    <message>
        <source>Can not save the preferences to %1.</source>
        <translation>Die Einstellungen können nicht in %1 gespeichert werden.</translation>
    </message>
    <message>
        <source>All picture types are listed now, to show %1.</source>
        <translation>Um %1 zu zeigen, werden jetzt alle Bildtypen aufgelistet.</translation>
    </message>
    <message>
        <source>Toolbar strip</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Start slide show</source>
        <translation>Diaschau starten</translation>
    </message>
    <message>
        <source>Transition effects</source>
        <translation>Übergangseffekte</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Folders</source>
        <translation>Ordner</translation>
    </message>
    <message>
        <source>Preview</source>
        <translation>Vorschau</translation>
    </message>
    <message>
        <source>Pictures</source>
        <translation>Bilder</translation>
    </message>
    <message>
        <source>Splitter between folders and pictures</source>
        <translation>Trenner zwischen Ordnern und Bildern</translation>
    </message>
    <message>
        <source>Splitter between folders and preview</source>
        <translation>Trenner zwischen Ordnern und Vorschau</translation>
    </message>
    <message>
        <source>Loading %1 ...</source>
        <translation>%1 wird geladen ...</translation>
    </message>
    <message>
        <source>Cannot show this picture.</source>
        <translation>Dieses Bild kann nicht gezeigt werden.</translation>
    </message>
    <message>
        <source>Cannot show this picture: %1</source>
        <translation>Dieses Bild kann nicht gezeigt werden: %1</translation>
    </message>
    <message>
        <source>Dates taken</source>
        <translation>Aufnahmedaten</translation>
    </message>
    <message>
        <source>Reading dates taken: %1 of %2</source>
        <translation>Aufnahmedaten werden gelesen: %1 von %2</translation>
    </message>
    <message>
        <source>Pictures as thumbnails</source>
        <translation>Bilder als Miniaturansichten</translation>
    </message>
    <message>
        <source>&amp;View</source>
        <translation>&amp;Ansicht</translation>
    </message>
    <message>
        <source>&amp;Details</source>
        <translation>&amp;Details</translation>
    </message>
    <message>
        <source>&amp;Thumbnails</source>
        <translation>&amp;Miniaturansichten</translation>
    </message>
    <message>
        <source>&amp;Larger thumbnails</source>
        <translation>&amp;Größere Miniaturansichten</translation>
    </message>
    <message>
        <source>&amp;Smaller thumbnails</source>
        <translation>&amp;Kleinere Miniaturansichten</translation>
    </message>
    <message>
        <source>S&amp;ort by</source>
        <translation>S&amp;ortieren nach</translation>
    </message>
</context>
<context>
    <name>OptionsDialog</name>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Option pages</source>
        <translation>Optionsseiten</translation>
    </message>
    <message>
        <source>Animation options</source>
        <translation>Animation</translation>
    </message>
    <message>
        <source>Background</source>
        <translation>Hintergrund</translation>
    </message>
    <message>
        <source>Show and list</source>
        <translation>Diaschau und Liste</translation>
    </message>
    <message>
        <source>Reset to default</source>
        <translation>Standardwerte</translation>
    </message>
    <message>
        <source>&amp;OK</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <source>OK</source>
        <translation>OK</translation>
    </message>
    <message>
        <source>&amp;Cancel</source>
        <translation>Abbre&amp;chen</translation>
    </message>
    <message>
        <source>Cancel</source>
        <translation>Abbrechen</translation>
    </message>
    <message>
        <source>Delay (0-1000)</source>
        <translation>Dauer (0-1000)</translation>
    </message>
    <message>
        <source>Delay</source>
        <translation>Dauer</translation>
    </message>
    <message>
        <source>Step (1-100)</source>
        <translation>Schritt (1-100)</translation>
    </message>
    <message>
        <source>Step</source>
        <translation>Schritt</translation>
    </message>
    <message>
        <source>Stretch image</source>
        <translation>Bild strecken</translation>
    </message>
    <message>
        <source>Proportional (preserved aspect ratio)</source>
        <translation>Proportional (Seitenverhältnis bleibt)</translation>
    </message>
    <message>
        <source>Center image</source>
        <translation>Bild zentrieren</translation>
    </message>
    <message>
        <source>Repeat</source>
        <translation>Wiederholen</translation>
    </message>
    <message>
        <source>Background color</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Choose the background colour</source>
        <translation>Hintergrundfarbe wählen</translation>
    </message>
    <message>
        <source>Background colour</source>
        <translation>Hintergrundfarbe</translation>
    </message>
    <message>
        <source>Background image</source>
        <translation>Hintergrundbild</translation>
    </message>
    <message>
        <source>Choose the background picture</source>
        <translation>Hintergrundbild wählen</translation>
    </message>
    <message>
        <source>Background picture file</source>
        <translation>Datei des Hintergrundbildes</translation>
    </message>
    <message>
        <source>Background image style</source>
        <translation>Anordnung des Hintergrundbildes</translation>
    </message>
    <message>
        <source>Centered</source>
        <translation>Zentriert</translation>
    </message>
    <message>
        <source>Stretched</source>
        <translation>Gestreckt</translation>
    </message>
    <message>
        <source>Tiled</source>
        <translation>Gekachelt</translation>
    </message>
    <message>
        <source>Picture list</source>
        <translation>Bilderliste</translation>
    </message>
    <message>
        <source>&amp;All picture types, not only JPEG</source>
        <translation>&amp;Alle Bildtypen, nicht nur JPEG</translation>
    </message>
    <message>
        <source>All picture types</source>
        <translation>Alle Bildtypen</translation>
    </message>
    <message>
        <source>Slide show</source>
        <translation>Diaschau</translation>
    </message>
    <message>
        <source>S&amp;huffle</source>
        <translation>&amp;Zufällige Reihenfolge</translation>
    </message>
    <message>
        <source>Shuffle</source>
        <translation>Zufällige Reihenfolge</translation>
    </message>
    <message>
        <source>Include s&amp;ubfolders</source>
        <translation>&amp;Unterordner einbeziehen</translation>
    </message>
    <message>
        <source>Include subfolders</source>
        <translation>Unterordner einbeziehen</translation>
    </message>
    <message>
        <source>Show capt&amp;ion (file name and position)</source>
        <translation>&amp;Beschriftung zeigen (Dateiname und Position)</translation>
    </message>
    <message>
        <source>Show caption</source>
        <translation>Beschriftung zeigen</translation>
    </message>
    <message>
        <source>Please select the background image file</source>
        <translation>Bitte wählen Sie die Datei des Hintergrundbildes aus</translation>
    </message>
    <message>
        <source>Can not save the preferences to %1.</source>
        <translation>Die Einstellungen können nicht in %1 gespeichert werden.</translation>
    </message>
    <message>
        <source>Colour &amp;management</source>
        <translation>Farb&amp;management</translation>
    </message>
    <message>
        <source>Colour management</source>
        <translation>Farbmanagement</translation>
    </message>
    <message>
        <source>Shows every picture in the screen&apos;s colours, converted from its own colour profile</source>
        <translation>Zeigt jedes Bild in den Farben des Bildschirms, umgerechnet aus seinem eigenen Farbprofil</translation>
    </message>
    <message>
        <source>Slow &amp;zoom and pan while a picture stands</source>
        <translation>Langsam zoomen und &amp;schwenken, solange ein Bild steht</translation>
    </message>
    <message>
        <source>Slow zoom and pan</source>
        <translation>Langsames Zoomen und Schwenken</translation>
    </message>
    <message>
        <source>How far the slow zoom goes</source>
        <translation>Wie weit das langsame Zoomen geht</translation>
    </message>
    <message>
        <source> %</source>
        <translation> %</translation>
    </message>
    <message>
        <source>In per cent of the picture&apos;s size at rest</source>
        <translation>In Prozent der Größe des ruhenden Bildes</translation>
    </message>
    <message>
        <source>Ho&amp;w far:</source>
        <translation>&amp;Wie weit:</translation>
    </message>
    <message>
        <source>Show on</source>
        <translation>Zeigen auf</translation>
    </message>
    <message>
        <source>Show o&amp;n:</source>
        <translation>Ze&amp;igen auf:</translation>
    </message>
    <message>
        <source>The main window&apos;s screen</source>
        <translation>Der Bildschirm des Hauptfensters</translation>
    </message>
    <message>
        <source>%1 (%2 x %3)</source>
        <translation>%1 (%2 x %3)</translation>
    </message>
    <message>
        <source>%1 (not connected)</source>
        <translation>%1 (nicht angeschlossen)</translation>
    </message>
    <message>
        <source>The screen the slide show covers, or every screen</source>
        <translation>Der Bildschirm, den die Diaschau füllt, oder jeder Bildschirm</translation>
    </message>
    <message>
        <source>Every screen</source>
        <translation>Jeder Bildschirm</translation>
    </message>
</context>
<context>
    <name>SaveNotice</name>
    <message>
        <source>The settings could not be saved to
%1

%2

The new settings stay in effect until Vantora is closed.</source>
        <translation>Die Einstellungen konnten nicht gespeichert werden in
%1

%2

Die neuen Einstellungen gelten, bis Vantora geschlossen wird.</translation>
    </message>
</context>
<context>
    <name>ScreenSaverInhibitor</name>
    <message>
        <source>Playing a slide show</source>
        <translation>Eine Diaschau läuft</translation>
    </message>
</context>
<context>
    <name>ShowActions</name>
    <message>
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message>
        <source>Start slide show</source>
        <translation>Diaschau starten</translation>
    </message>
    <message>
        <source>Stop</source>
        <translation>Stopp</translation>
    </message>
    <message>
        <source>Stop slide show</source>
        <translation>Diaschau anhalten</translation>
    </message>
    <message>
        <source>Previous picture</source>
        <translation>Vorheriges Bild</translation>
    </message>
    <message>
        <source>Next picture</source>
        <translation>Nächstes Bild</translation>
    </message>
    <message>
        <source>Show/Hide toolbar</source>
        <translation>Werkzeugleiste zeigen/verbergen</translation>
    </message>
    <message>
        <source>Select transition effects</source>
        <translation>Übergangseffekte wählen</translation>
    </message>
    <message>
        <source>Options</source>
        <translation>Optionen</translation>
    </message>
    <message>
        <source>Exit</source>
        <translation>Beenden</translation>
    </message>
    <message>
        <source>Pause/Resume</source>
        <translation>Pause/Weiter</translation>
    </message>
    <message>
        <source>Pause or resume the slide show</source>
        <translation>Diaschau anhalten oder fortsetzen</translation>
    </message>
    <message>
        <source>Back one picture</source>
        <translation>Ein Bild zurück</translation>
    </message>
    <message>
        <source>On one picture</source>
        <translation>Ein Bild weiter</translation>
    </message>
    <message>
        <source>Zoom in</source>
        <translation>Vergrößern</translation>
    </message>
    <message>
        <source>Zoom in for a closer look (the show pauses)</source>
        <translation>Vergrößern für eine nähere Ansicht (die Diaschau hält an)</translation>
    </message>
    <message>
        <source>Zoom out</source>
        <translation>Verkleinern</translation>
    </message>
    <message>
        <source>Actual size</source>
        <translation>Originalgröße</translation>
    </message>
    <message>
        <source>Pixel for pixel</source>
        <translation>Pixel für Pixel</translation>
    </message>
    <message>
        <source>Fit to screen</source>
        <translation>An Bildschirm anpassen</translation>
    </message>
    <message>
        <source>Fit to screen (the show plays on)</source>
        <translation>An Bildschirm anpassen (die Diaschau läuft weiter)</translation>
    </message>
</context>
<context>
    <name>ShowCaption</name>
    <message>
        <source>Caption</source>
        <translation>Beschriftung</translation>
    </message>
    <message>
        <source>%1 of %2%3</source>
        <translation>%1 von %2%3</translation>
    </message>
</context>
<context>
    <name>ShowToolbar</name>
    <message>
        <source>Toolbar</source>
        <translation>Werkzeugleiste</translation>
    </message>
    <message>
        <source>Slide show commands</source>
        <translation>Befehle der Diaschau</translation>
    </message>
</context>
<context>
    <name>ShowWindow</name>
    <message>
        <source>Slide show</source>
        <translation>Diaschau</translation>
    </message>
    <message>
        <source>Slide</source>
        <translation>Dia</translation>
    </message>
</context>
<context>
    <name>TextFormats</name>
    <message>
        <source>Total: %1 files, %2</source>
        <translation>Gesamt: %1 Dateien, %2</translation>
    </message>
    <message>
        <source>%1 bytes, %2, %3x%4</source>
        <translation>%1 Bytes, %2, %3 × %4</translation>
    </message>
    <message>
        <source>%1 bytes, %2</source>
        <translation>%1 Bytes, %2</translation>
    </message>
    <message>
        <source>The picture records no date taken: this is the file&apos;s date.</source>
        <translation>Das Bild enthält kein Aufnahmedatum: dies ist das Datum der Datei.</translation>
    </message>
</context>
<context>
    <name>ThumbnailGrid</name>
    <message>
        <source>%1 bytes, %2</source>
        <translation>%1 Bytes, %2</translation>
    </message>
    <message>
        <source>No thumbnail: %1</source>
        <translation>Keine Miniaturansicht: %1</translation>
    </message>
</context>
<context>
    <name>ThumbnailMaker</name>
    <message>
        <source>Not a file</source>
        <translation>Keine Datei</translation>
    </message>
    <message>
        <source>A file of the thumbnail cache</source>
        <translation>Eine Datei des Miniaturansichten-Zwischenspeichers</translation>
    </message>
    <message>
        <source>Cannot read this picture</source>
        <translation>Dieses Bild kann nicht gelesen werden</translation>
    </message>
    <message>
        <source>The file changed while its thumbnail was made</source>
        <translation>Die Datei hat sich geändert, während ihre Miniaturansicht entstand</translation>
    </message>
</context>
<context>
    <name>TransitionView</name>
    <message>
        <source>Slide show picture</source>
        <translation>Bild der Diaschau</translation>
    </message>
</context>
</TS>
